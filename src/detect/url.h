// Splitting a URL into the parts the transfer connects with.
#pragma once

#include <cstdint>

#include "platform/internet.h"
#include "platform/types.h"

namespace prereq {

// 0 with *parts holding scheme number, port, host, path and, only when the URL has them, user,
// password and the extra part (query and fragment); otherwise the system's error, *parts untouched.
uint32_t SplitUrl(Internet& internet, TextView url, UrlParts* parts);

}  // namespace prereq
