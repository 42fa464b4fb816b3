// A URL as it may be shown or logged.
#pragma once

#include "platform/internet.h"

namespace prereq {

// The URL with the password of its "user:password@" replaced by "***": "http://alice:***@host/";
// a user part without a password is replaced whole ("https://***@host/": it may be a token); a
// URL without either is returned as it is.
Text UrlWithoutPassword(TextView url);

// The user name and password of a URL as the server must get them: every "%XX" decoded, the
// bytes read as UTF-8 ("p%40ss" is "p@ss", "%C3%A9" is "\u00e9"). A part whose escapes are not
// two hexadecimal digits, or whose bytes are no UTF-8, stays as written. Copies of the password
// made on the way are wiped.
void DecodeUserInfo(UrlParts* parts);

}  // namespace prereq
