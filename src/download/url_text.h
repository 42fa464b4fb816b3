// A URL as it may be shown or logged.
#pragma once

#include "platform/types.h"

namespace prereq {

// The URL with the password of its "user:password@" replaced by "***": "http://alice:***@host/";
// a user part without a password is replaced whole ("https://***@host/": it may be a token); a
// URL without either is returned as it is.
Text UrlWithoutPassword(TextView url);

}  // namespace prereq
