// Internet client services (wininet.dll). For now only the splitting of a URL into its parts.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

// The parts of a URL as InternetCrackUrlW gives them. A text part the URL does not have is empty.
struct UrlParts {
  int32_t scheme = win::kInternetSchemeUnknown;  // kInternetSchemeHttp, ...
  uint16_t port = 0;                             // as written, else the scheme's default port
  Text host;
  Text path;  // without the extra part
  Text user;
  Text password;
  Text extra;  // query and fragment, with their leading '?' or '#'
};

class Internet {
 public:
  virtual ~Internet() = default;
  // InternetCrackUrlW(url, length, no flags) with every text part requested. Returns 0 with
  // *parts filled, or GetLastError() right after the call when the URL cannot be split (*parts
  // then untouched).
  virtual uint32_t CrackUrl(TextView url, UrlParts* parts) = 0;
};

}  // namespace prereq
