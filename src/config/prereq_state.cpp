#include "config/prereq_state.h"

namespace prereq {

TextView StateText(int32_t state) {
  switch (state) {
    case StateFound:
      return u"An acceptable version was found.";
    case StateInstallFromPackage:
      return u"No acceptable version found. It must be installed from package.";
    case StateMustDownload:
      return u"No acceptable version found. It must be downloaded.";
    case StateOpenSite:
      return u"No acceptable version found. It must be downloaded manually from a site.";
    default:
      return u"";
  }
}

}  // namespace prereq
