#include "lint/encoding_check.h"

#include <string>
#include <vector>

#include "lint/utf8.h"

namespace prereq::lint {
namespace {

bool Begins(const uint8_t* bytes, size_t size, std::initializer_list<uint8_t> prefix) {
  if (size < prefix.size()) return false;
  size_t i = 0;
  for (uint8_t b : prefix) {
    if (bytes[i++] != b) return false;
  }
  return true;
}

constexpr const char* kSaveAs = "; save it as UTF-16LE with its byte-order mark";

}  // namespace

bool CheckEncoding(const uint8_t* bytes, size_t size, Findings& out) {
  if (size == 0) {
    out.Error(0, "encoding", "the file is empty: the chainer reads nothing from it");
    return false;
  }
  if (Begins(bytes, size, {0xEF, 0xBB, 0xBF})) {
    out.Error(0, "encoding",
              std::string("the file is UTF-8 (it begins with EF BB BF), not UTF-16LE: the "
                          "chainer finds no usable section in it") +
                  kSaveAs);
    return false;
  }
  if (Begins(bytes, size, {0xFE, 0xFF})) {
    out.Error(0, "encoding",
              std::string("the file is UTF-16 big-endian (it begins with FE FF): the chainer "
                          "reads UTF-16LE and finds no usable section in it") +
                  kSaveAs);
    return false;
  }
  bool zero = false;
  for (size_t i = 0; i < size && !zero; ++i) zero = bytes[i] == 0;
  if (!zero) {
    out.Error(0, "encoding",
              std::string("the file is 8-bit text (ANSI or UTF-8), not UTF-16LE: the chainer "
                          "finds no usable section in it") +
                  kSaveAs);
    return false;
  }
  if (!Begins(bytes, size, {0xFF, 0xFE})) {
    std::string lost;
    if (size >= 2 && bytes[1] == 0 && bytes[0] >= 0x20 && bytes[0] < 0x7F) {
      lost = ", here the first character " + Quoted(Text(1, static_cast<char16_t>(bytes[0])));
    }
    out.Error(1, "byte-order-mark",
              "the file does not begin with the byte-order mark FF FE: the chainer skips the "
              "first two bytes whatever they are" +
                  lost);
  }
  if (size < 4) {
    out.Error(0, "encoding", "the file holds no text after its first two bytes");
    return false;
  }
  if (size % 2 != 0) {
    out.Warning(0, "encoding", "the file ends in half a character: its last byte is not read");
  }
  return true;
}

void CheckLineEnds(TextView text, Findings& out) {
  // A lone CR or LF between texts of one line joins two lines into one; before or after blanks
  // only it is trimmed away with them.
  struct Join {
    uint32_t line;
    char16_t brk;
  };
  std::vector<Join> joins;
  uint32_t line = 1;
  bool anyLineEnd = false;
  bool textBefore = false;  // on this line so far
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
      anyLineEnd = true;
      textBefore = false;
      ++line;
      ++i;
      continue;
    }
    if (text[i] != u'\n' && text[i] != u'\r') {
      textBefore = textBefore || text[i] > 0x20;
      continue;
    }
    if (!textBefore || (!joins.empty() && joins.back().line == line)) continue;
    bool textAfter = false;
    for (size_t j = i + 1; j < text.size() && !textAfter; ++j) {
      if (text[j] == u'\r' && j + 1 < text.size() && text[j + 1] == u'\n') break;
      textAfter = text[j] > 0x20;
    }
    if (textAfter) joins.push_back({line, text[i]});
  }
  if (joins.empty()) return;
  if (!anyLineEnd) {
    out.Error(0, "line-end",
              "no line ends with CR LF: the chainer reads the whole file as one line and finds "
              "no section in it");
    return;
  }
  for (const Join& join : joins) {
    out.Error(join.line, "line-end",
              std::string(join.brk == u'\n' ? "LF" : "CR") +
                  " without its pair does not end a line: the chainer reads this line and the "
                  "next as one (lines end with CR LF)");
  }
}

}  // namespace prereq::lint
