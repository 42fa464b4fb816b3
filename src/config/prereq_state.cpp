/*
 * Turns the state a search has just stored into the fixed sentence logged after "Search result:";
 * the views point to string literals, so they stay valid for the whole run.
 */
#include "config/prereq_state.h"

namespace prereq {

TextView StateText(PrereqState state) {
  switch (state) {
    case PrereqState::StateFound:
      return u"An acceptable version was found.";
    case PrereqState::StateInstallFromPackage:
      return u"No acceptable version found. It must be installed from package.";
    case PrereqState::StateMustDownload:
      return u"No acceptable version found. It must be downloaded.";
    case PrereqState::StateOpenSite:
      return u"No acceptable version found. It must be downloaded manually from a site.";
    default:
      return u"";
  }
}

}  // namespace prereq
