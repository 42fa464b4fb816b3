// Paths come from the configuration and from download targets: any text must split and
// normalise safely, and the results must keep their shape.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/paths.h"
#include "fuzz_text.h"

namespace {

using prereq::Text;
using prereq::TextView;
using prereq::fuzz::Require;

// Only the first component may hold backslashes, and only in its "\\?\" or "\\" lead.
void CheckComponents(const std::vector<Text>& components) {
  for (size_t i = 0; i < components.size(); ++i) {
    TextView c = components[i];
    if (i == 0) {
      if (prereq::HasLongPathPrefix(c)) c.remove_prefix(4);
      if (c.size() >= 2 && c[0] == u'\\' && c[1] == u'\\') c.remove_prefix(2);
    }
    Require(c.find(u'\\') == TextView::npos);
  }
}

// Joined again they give the path less the backslash of a dropped empty first component and a
// backslash that ends the path after the first component.
void CheckJoined(TextView path, const std::vector<Text>& components) {
  Text joined;
  for (size_t i = 0; i < components.size(); ++i) {
    if (i > 0) joined.push_back(u'\\');
    joined.append(components[i]);
  }
  const TextView rest = prereq::StripLongPathPrefix(path);
  const bool separated = rest.find(u'\\', prereq::IsUncPath(rest) ? 2 : 0) != TextView::npos;
  TextView expected = path;
  if (!prereq::HasLongPathPrefix(path) && !prereq::IsUncPath(path) && !path.empty() &&
      path[0] == u'\\') {
    expected.remove_prefix(1);
  }
  if (separated && !expected.empty() && expected.back() == u'\\') expected.remove_suffix(1);
  Require(TextView(joined) == expected);
}

// True when every character of part appears in whole, in order.
bool IsSubsequence(TextView part, TextView whole) {
  size_t at = 0;
  for (char16_t c : whole) {
    if (at < part.size() && part[at] == c) ++at;
  }
  return at == part.size();
}

bool EndsWithBlankOrDot(TextView text) {
  return !text.empty() && (text.back() == u' ' || text.back() == u'.');
}

// Normalising only removes characters (it is not idempotent: "\\." gives "\\", which gives "").
// Components that need no trimming and no joining rule come back joined exactly as they were.
void CheckNormalized(TextView path, const std::vector<Text>& components, TextView normalized) {
  Require(IsSubsequence(normalized, path));
  bool clean = true;
  Text joined;
  for (size_t i = 0; i < components.size(); ++i) {
    const Text& c = components[i];
    const bool last = i + 1 == components.size();
    if (c.empty() || EndsWithBlankOrDot(c) || c.back() == u'\\' || (!last && c.back() == u']')) {
      clean = false;
    }
    if (i > 0) joined.push_back(u'\\');
    joined.append(c);
  }
  if (clean) Require(normalized == TextView(joined));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const Text path = prereq::fuzz::TextOf(data, size);
  const std::vector<Text> components = prereq::SplitPath(path);
  CheckComponents(components);
  CheckJoined(path, components);

  const Text normalized = prereq::NormalizePath(path);
  CheckNormalized(path, components, normalized);

  const Text sanitized = prereq::SanitizeFileName(path);
  Require(sanitized.size() == path.size());
  Require(sanitized.find_first_of(u"<>:\"/\\|?*") == Text::npos);

  const Text target = prereq::DownloadTargetPath(path, u"C:\\dl");
  Require(target == path || target == u"C:\\dl\\" + path);
  prereq::IsAbsolutePath(path);
  prereq::IsUncPath(path);
  prereq::StripLongPathPrefix(path);
  return 0;
}
