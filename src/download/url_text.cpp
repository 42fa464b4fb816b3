#include "download/url_text.h"

#include <algorithm>
#include <optional>
#include <string>

namespace prereq {
namespace {

int HexValue(char16_t c) {
  if (c >= u'0' && c <= u'9') return c - u'0';
  if (c >= u'a' && c <= u'f') return c - u'a' + 10;
  if (c >= u'A' && c <= u'F') return c - u'A' + 10;
  return -1;
}

// The code points of UTF-8 bytes, as UTF-16; none for bytes that are no UTF-8 (overlong forms,
// surrogates and values past U+10FFFF included).
std::optional<Text> FromUtf8(const std::u32string& bytes) {
  Text text;
  for (size_t i = 0; i < bytes.size();) {
    const char32_t lead = bytes[i];
    size_t extra = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
      extra = 1;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      extra = 2;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      extra = 3;
    } else if (lead >= 0x80) {
      return std::nullopt;
    }
    if (bytes.size() - i <= extra) return std::nullopt;
    char32_t point = extra == 0 ? lead : lead & (0x3Fu >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      const char32_t next = bytes[i + k];
      if ((next & 0xC0) != 0x80) return std::nullopt;
      point = (point << 6) | (next & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0x80, 0x800, 0x10000};
    if (point < kSmallest[extra] || point > 0x10FFFF || (point >= 0xD800 && point <= 0xDFFF)) {
      return std::nullopt;
    }
    if (point >= 0x10000) {
      text += static_cast<char16_t>(0xD800 + ((point - 0x10000) >> 10));
      text += static_cast<char16_t>(0xDC00 + ((point - 0x10000) & 0x3FF));
    } else {
      text += static_cast<char16_t>(point);
    }
    i += extra + 1;
  }
  return text;
}

// Decodes *part in place: each run of escapes as UTF-8, other characters as they are. Leaves it
// as written when an escape or a run cannot be decoded.
void Decode(Text* part) {
  if (part->find(u'%') == Text::npos) return;
  Text decoded;
  std::u32string run;  // the bytes of consecutive escapes
  bool decodable = true;
  auto endRun = [&] {
    const std::optional<Text> text = FromUtf8(run);
    std::fill(run.begin(), run.end(), U'\0');
    run.clear();
    if (text) decoded += *text;
    decodable = decodable && text.has_value();
  };
  for (size_t i = 0; i < part->size(); ++i) {
    const char16_t c = (*part)[i];
    if (c != u'%') {
      endRun();
      decoded += c;
      continue;
    }
    const int high = i + 2 < part->size() ? HexValue((*part)[i + 1]) : -1;
    const int low = i + 2 < part->size() ? HexValue((*part)[i + 2]) : -1;
    if (high < 0 || low < 0) decodable = false;
    run += static_cast<char32_t>(high * 16 + low);
    i += 2;
  }
  endRun();
  if (decodable) {
    WipeText(part);
    *part = decoded;
  }
  WipeText(&decoded);
}

}  // namespace

void DecodeUserInfo(UrlParts* parts) {
  Decode(&parts->user);
  Decode(&parts->password);
}

Text UrlWithoutPassword(TextView url) {
  const size_t separator = url.find(u"://");
  if (separator == TextView::npos) return Text(url);
  const size_t start = separator + 3;
  const size_t end = std::min(url.find_first_of(u"/?#", start), url.size());
  const TextView authority = url.substr(start, end - start);
  const size_t at = authority.rfind(u'@');
  if (at == TextView::npos) return Text(url);
  const size_t colon = authority.substr(0, at).find(u':');
  // A user part without a password is often a token that grants access on its own.
  if (colon == TextView::npos)
    return Text(url.substr(0, start)) + u"***" + Text(url.substr(start + at));
  return Text(url.substr(0, start + colon + 1)) + u"***" + Text(url.substr(start + at));
}

}  // namespace prereq
