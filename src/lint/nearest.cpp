#include "lint/nearest.h"

#include <algorithm>

#include "text/text_compare.h"

namespace prereq::lint {
namespace {

char16_t Lower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Edits that turn a into b: insertions, deletions, changes and swaps of neighbours.
size_t EditDistance(TextView a, TextView b) {
  std::vector<std::vector<size_t>> d(a.size() + 1, std::vector<size_t>(b.size() + 1));
  for (size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t change = Lower(a[i - 1]) == Lower(b[j - 1]) ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + change});
      if (i > 1 && j > 1 && Lower(a[i - 1]) == Lower(b[j - 2]) &&
          Lower(a[i - 2]) == Lower(b[j - 1])) {
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
      }
    }
  }
  return d[a.size()][b.size()];
}

// Short names tolerate one edit, longer ones up to three.
size_t EditsAllowed(size_t length) { return length <= 4 ? 1 : length <= 10 ? 2 : 3; }

}  // namespace

Text Nearest(TextView word, const std::vector<Text>& candidates) {
  for (const Text& candidate : candidates) {
    if (EqualIgnoringCase(word, candidate)) return candidate;
  }
  // Names far longer or shorter than the word cannot be within the allowed edits.
  const size_t allowed = EditsAllowed(word.size());
  size_t best = allowed + 1;
  Text nearest;
  for (const Text& candidate : candidates) {
    const size_t longer = std::max(word.size(), candidate.size());
    if (longer - std::min(word.size(), candidate.size()) > allowed) continue;
    const size_t distance = EditDistance(word, candidate);
    if (distance < best) {
      best = distance;
      nearest = candidate;
    }
  }
  return nearest;
}

}  // namespace prereq::lint
