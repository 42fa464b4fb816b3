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

}  // namespace

std::vector<ValuePiece> SplitValue(TextView text) {
  std::vector<ValuePiece> pieces;
  size_t copy = 0;
  while (copy < text.size()) {
    const size_t open = text.find_first_of(kOpenings, copy);
    if (open == TextView::npos) {
      pieces.push_back({ValuePieceKind::Literal, text.substr(copy)});
      break;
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
  }
  return pieces;
}

}  // namespace prereq
