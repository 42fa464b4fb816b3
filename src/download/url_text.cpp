#include "download/url_text.h"

#include <algorithm>

namespace prereq {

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
