// A configuration kept in UTF-8 (as authors keep it in version control), made into the file the
// chainer reads: UTF-16LE after the byte-order mark FF FE, every line ending in CR LF.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prereq::lint {

struct Utf8Source {
  std::string file;      // the bytes of the configuration file, line for line the source's
  uint32_t badLine = 0;  // the first line with bytes that are not UTF-8 (each became U+FFFD)
  bool utf16 = false;    // the source begins with a UTF-16 byte-order mark: nothing was made
};

// A UTF-8 byte-order mark at the start is dropped; CR LF, LF and a lone CR each end a line.
Utf8Source ConfigFromUtf8(std::string_view source);

}  // namespace prereq::lint
