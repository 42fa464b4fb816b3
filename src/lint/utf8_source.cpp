/*
 * Rewrites a UTF-8 configuration as UTF-16LE, one line at a time, so that the first line with
 * invalid bytes can be named. Splitting the raw bytes is sound because CR and LF never occur
 * inside a multi-byte UTF-8 sequence.
 */
#include "lint/utf8_source.h"

#include "lint/utf8.h"

namespace prereq::lint {
namespace {

void AppendUtf16Le(std::string& out, std::u16string_view text) {
  for (char16_t c : text) {
    out.push_back(static_cast<char>(c & 0xFF));
    out.push_back(static_cast<char>(c >> 8));
  }
}

bool Begins(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

Utf8Source ConfigFromUtf8(std::string_view source) {
  Utf8Source out;
  // Only utf16 is set here; file stays empty, so callers must look at the flag first.
  if (Begins(source, "\xFF\xFE") || Begins(source, "\xFE\xFF")) {
    out.utf16 = true;
    return out;
  }
  if (Begins(source, "\xEF\xBB\xBF")) source.remove_prefix(3);
  out.file = "\xFF\xFE";
  uint32_t line = 1;
  while (!source.empty()) {
    const size_t end = source.find_first_of("\r\n");
    bool valid = true;
    AppendUtf16Le(out.file, FromUtf8(source.substr(0, end), &valid));
    if (!valid && out.badLine == 0) out.badLine = line;
    // A last line without a line end gets none in the output either.
    if (end == std::string_view::npos) break;
    AppendUtf16Le(out.file, u"\r\n");
    ++line;
    // CR LF must be consumed as one end, or each such line would add an empty one and shift the
    // numbers in badLine.
    const bool pair = source[end] == '\r' && end + 1 < source.size() && source[end + 1] == '\n';
    source.remove_prefix(end + (pair ? 2 : 1));
  }
  return out;
}

}  // namespace prereq::lint
