// Redirects as the transfer follows them itself: where a Location points, and where a URL's own
// user name and password may go with it.
#pragma once

#include "platform/internet.h"

namespace prereq {

// The URL that a Location header names, read against the URL of the request that got it: an
// absolute URL as it is, "//host/p" with the request's scheme, "/p" at the request's server, and
// a relative path or "?query" beside the request's path. A "#fragment" is the client's own and
// never part of a request: it is left out.
Text ResolveLocation(TextView requestUrl, TextView location);

// The same scheme, host (ignoring case) and port.
bool SameOrigin(const UrlParts& a, const UrlParts& b);

// 301, 302, 303, 307 or 308: a status that sends the request elsewhere.
bool IsRedirectStatus(uint32_t status);

}  // namespace prereq
