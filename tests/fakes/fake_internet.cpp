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
    {u"GOPHER", win::kInternetSchemeGopher, 70},
    {u"HTTP", win::kInternetSchemeHttp, win::kInternetDefaultHttpPort},
    {u"HTTPS", win::kInternetSchemeHttps, win::kInternetDefaultHttpsPort},
    {u"FILE", win::kInternetSchemeFile, 0},
};

const Scheme* SchemeNamed(TextView name) {
  const Text folded = Folded(name);
  for (const Scheme& scheme : kSchemes) {
    if (folded == scheme.name) return &scheme;
  }
  return nullptr;
}

// Splits "user:password@host:port" into *parts; false for a port that is not a number.
bool SplitAuthority(TextView authority, uint16_t defaultPort, UrlParts* parts) {
  const size_t at = authority.rfind(u'@');
  if (at != TextView::npos) {
    const TextView login = authority.substr(0, at);
    const size_t colon = login.find(u':');
    parts->user = Text(login.substr(0, colon));
    if (colon != TextView::npos) parts->password = Text(login.substr(colon + 1));
    authority.remove_prefix(at + 1);
  }
  const size_t colon = authority.find(u':');
  parts->host = Text(authority.substr(0, colon));
  parts->port = defaultPort;
  if (colon == TextView::npos) return true;
  const TextView digits = authority.substr(colon + 1);
  if (digits.empty()) return true;
  uint32_t port = 0;
  for (char16_t c : digits) {
    if (c < u'0' || c > u'9') return false;
    port = port * 10 + (c - u'0');
    if (port > 65535) return false;
  }
  parts->port = static_cast<uint16_t>(port);
  return true;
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
  TextView rest = url.substr(colon + 1);
  if (rest.substr(0, 2) == u"//") {
    rest.remove_prefix(2);
    const size_t end = rest.find_first_of(u"/?#");
    if (!SplitAuthority(rest.substr(0, end), scheme != nullptr ? scheme->port : 0, &result)) {
      return win::kErrorInternetInvalidUrl;
    }
    rest.remove_prefix(end == TextView::npos ? rest.size() : end);
  }
  const size_t extra = rest.find_first_of(u"?#");
  result.path = Text(rest.substr(0, extra));
  if (extra != TextView::npos) result.extra = Text(rest.substr(extra));
  *parts = result;
  return 0;
}

}  // namespace prereq::fake
