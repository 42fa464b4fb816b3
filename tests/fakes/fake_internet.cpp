#include "fakes/fake_internet.h"

#include "fakes/fake_text.h"

namespace prereq::fake {
namespace {

struct Scheme {
  const char16_t* name;
  int32_t number;
  uint16_t port;
};

constexpr Scheme kSchemes[] = {
    {u"FTP", win::kInternetSchemeFtp, win::kInternetDefaultFtpPort},
    {u"GOPHER", win::kInternetSchemeGopher, 0},
    {u"HTTP", win::kInternetSchemeHttp, win::kInternetDefaultHttpPort},
    {u"HTTPS", win::kInternetSchemeHttps, win::kInternetDefaultHttpsPort},
    {u"FILE", win::kInternetSchemeFile, 0},
    {u"NEWS", 6, 0},
    {u"MAILTO", 7, 0},
};

const Scheme* SchemeNamed(TextView name) {
  const Text folded = Folded(name);
  for (const Scheme& scheme : kSchemes) {
    if (folded == scheme.name) return &scheme;
  }
  return nullptr;
}

// The leading digits of a port, kept to 16 bits; 0 without digits.
uint16_t PortOf(TextView digits) {
  uint32_t port = 0;
  for (size_t i = 0; i < digits.size() && digits[i] >= u'0' && digits[i] <= u'9'; ++i) {
    port = port * 10 + (digits[i] - u'0');
  }
  return static_cast<uint16_t>(port);
}

// Splits "user:password@host:port" into *parts: the first '@' ends the login, and the password
// follows its last ':'; the host ends at the last ':' outside brackets.
void SplitAuthority(TextView authority, uint16_t defaultPort, UrlParts* parts) {
  const size_t at = authority.find(u'@');
  if (at != TextView::npos) {
    const TextView login = authority.substr(0, at);
    const size_t colon = login.rfind(u':');
    parts->user = Text(login.substr(0, colon));
    if (colon != TextView::npos) parts->password = Text(login.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  const size_t bracket = authority.rfind(u']');
  const size_t colon = authority.rfind(u':');
  const bool hasPort = colon != TextView::npos && (bracket == TextView::npos || colon > bracket);
  parts->host = Text(authority.substr(0, hasPort ? colon : TextView::npos));
  parts->port = hasPort ? PortOf(authority.substr(colon + 1)) : defaultPort;
}

}  // namespace

uint32_t FakeInternet::CrackUrl(TextView url, UrlParts* parts) {
  ++crackUrlCalls;
  if (failCrackUrl_ != 0) {
    const uint32_t error = failCrackUrl_;
    failCrackUrl_ = 0;
    return error;
  }
  const size_t colon = url.find(u':');
  if (colon == TextView::npos || colon == 0) return win::kErrorInternetUnrecognizedScheme;
  const Scheme* scheme = SchemeNamed(url.substr(0, colon));
  UrlParts result;
  result.scheme = scheme != nullptr ? scheme->number : win::kInternetSchemeUnknown;
  result.port = 0;  // a URL without "//" has no host and no default port
  TextView rest = url.substr(colon + 1);
  if (rest.substr(0, 2) == u"//") {
    rest.remove_prefix(2);
    const size_t end = rest.find_first_of(u"/?#");
    SplitAuthority(rest.substr(0, end), scheme != nullptr ? scheme->port : 0, &result);
    rest.remove_prefix(end == TextView::npos ? rest.size() : end);
  }
  const size_t extra = rest.find_first_of(u"?#");
  result.path = Text(rest.substr(0, extra));
  if (extra != TextView::npos) result.extra = Text(rest.substr(extra));
  *parts = result;
  return 0;
}

}  // namespace prereq::fake
