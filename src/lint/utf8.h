// UTF-8 for what the linter prints and reads from its command line; the configuration itself is
// UTF-16.
#pragma once

#include <string>
#include <string_view>

#include "platform/types.h"

namespace prereq::lint {

// A code unit that is half of no pair becomes U+FFFD.
std::string Utf8(TextView text);
// A byte sequence that is not UTF-8 becomes U+FFFD; *allValid (when given) tells whether there
// was none.
Text FromUtf8(std::string_view text, bool* allValid = nullptr);
// The text between single quotes, for messages.
std::string Quoted(TextView text);

}  // namespace prereq::lint
