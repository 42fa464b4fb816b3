/*
 * Leaves the splitting to the client's CrackUrl and returns its code unchanged.
 */
#include "detect/url.h"

namespace prereq {

uint32_t SplitUrl(Internet& internet, TextView url, UrlParts* parts) {
  return internet.CrackUrl(url, parts);
}

}  // namespace prereq
