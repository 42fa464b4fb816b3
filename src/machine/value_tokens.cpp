#include "machine/value_tokens.h"

namespace prereq {
namespace {

constexpr TextView kOpenings = u"[%!";
constexpr TextView kClosings = u"]%!";
constexpr ValuePieceKind kKinds[] = {ValuePieceKind::FolderProperty,
                                     ValuePieceKind::EnvironmentVariable,
                                     ValuePieceKind::RegistryReference};

// Where the search for the closing character starts, counted from the opening one. A registry
// reference skips the character after its '!', so "!!" never closes it.
constexpr size_t kClosingSearchOffset[] = {0, 1, 2};

bool IsHexDigit(char16_t c) {
  return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsPercentEscape(TextView text, size_t at) {
  return text[at] == u'%' && at + 2 < text.size() && IsHexDigit(text[at + 1]) &&
         IsHexDigit(text[at + 2]);
}

}  // namespace

std::vector<ValuePiece> SplitValue(TextView text, PercentEscapes escapes) {
  std::vector<ValuePiece> pieces;
  size_t copy = 0;
  size_t from = 0;  // where the next opening character is looked for
  while (copy < text.size()) {
    const size_t open = text.find_first_of(kOpenings, from);
    if (open == TextView::npos) {
      pieces.push_back({ValuePieceKind::Literal, text.substr(copy)});
      break;
    }
    if (escapes == PercentEscapes::AreKept && IsPercentEscape(text, open)) {
      from = open + 3;  // stays in the literal text
      continue;
    }
    if (open > copy) pieces.push_back({ValuePieceKind::Literal, text.substr(copy, open - copy)});
    const size_t kind = kOpenings.find(text[open]);
    const size_t close = text.find(kClosings[kind], open + kClosingSearchOffset[kind]);
    if (close == TextView::npos) {
      pieces.push_back({ValuePieceKind::Unclosed, text.substr(open)});
      break;
    }
    pieces.push_back({kKinds[kind], text.substr(open + 1, close - open - 1)});
    copy = close + 1;
    from = copy;
  }
  return pieces;
}

}  // namespace prereq
