// A URL as it may be shown or logged.
#pragma once

#include "platform/types.h"

namespace prereq {

// The URL with the password of its "user:password@" replaced by "***": "http://alice:***@host/";
// a URL without a password is returned as it is.
Text UrlWithoutPassword(TextView url);

}  // namespace prereq
