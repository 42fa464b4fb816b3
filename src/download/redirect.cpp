/*
 * Turns a Location header into the next URL to request and answers two questions about redirects.
 * ResolveLocation lets Resolve combine the two URLs as text, then cuts the fragment; dot segments
 * are not folded.
 */
#include "download/redirect.h"

#include <algorithm>

#include "text/text_compare.h"

namespace prereq {
namespace {

// "scheme:" before any '/', '?' or '#'.
// The parts in one text, made without intermediate copies: the request URL may carry a password.
Text Joined(std::initializer_list<TextView> parts) {
  // The full length is reserved first, so no append has to reallocate and leave an old copy
  // behind.
  size_t length = 0;
  for (TextView part : parts) length += part.size();
  Text joined;
  joined.reserve(length);
  for (TextView part : parts) joined.append(part);
  return joined;
}

bool HasScheme(TextView url) {
  const size_t colon = url.find(u':');
  // A colon later in the path does not count: a/b:c is relative.
  return colon != TextView::npos && colon > 0 &&
         url.substr(0, colon).find_first_of(u"/?#") == TextView::npos;
}

Text Resolve(TextView requestUrl, TextView location) {
  if (HasScheme(location)) return Text(location);
  const size_t separator = requestUrl.find(u"://");
  if (separator == TextView::npos) return Text(location);
  const TextView scheme = requestUrl.substr(0, separator + 1);  // "http:"
  if (location.substr(0, 2) == u"//") return Joined({scheme, location});
  // The search starts behind "://"; min turns "not found" into the end of the URL.
  const size_t pathStart =
      std::min(requestUrl.find_first_of(u"/?#", separator + 3), requestUrl.size());
  const TextView origin = requestUrl.substr(0, pathStart);
  // Must precede the tests below, which read location[0].
  if (location.empty() || location[0] == u'#') return Text(requestUrl);
  if (location[0] == u'/') return Joined({origin, location});
  const TextView rest = requestUrl.substr(pathStart);
  const TextView path = rest.substr(0, rest.find_first_of(u"?#"));
  if (location[0] == u'?') return Joined({origin, path, location});
  const size_t lastSlash = path.rfind(u'/');
  const TextView folder =
      lastSlash == TextView::npos ? TextView(u"/") : path.substr(0, lastSlash + 1);
  return Joined({origin, folder, location});
}

}  // namespace

Text ResolveLocation(TextView requestUrl, TextView location) {
  Text url = Resolve(requestUrl, location);
  url.erase(std::min(url.find(u'#'), url.size()));
  return url;
}

bool SameOrigin(const UrlParts& a, const UrlParts& b) {
  return a.scheme == b.scheme && a.port == b.port && EqualIgnoringCase(a.host, b.host);
}

bool IsRedirectStatus(uint32_t status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace prereq
