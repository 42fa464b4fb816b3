// The state codes of a prerequisite and the texts the search result line gives for them.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

enum class PrereqState : int32_t {
  StateFound = 0,
  StateInstallFromPackage = 1,
  StateMustDownload = 2,
  StateOpenSite = 3,
  StateNotApplicable = 4,
  StateDownloaded = 5,   // an action code of the list engine, never stored
  StateNotFound = 6,     // never produced
  StateNotSelected = 7,  // an action code of the list engine, never stored
  StateUndefined = 8,
};

// The three states in which a prerequisite still needs work.
inline bool NeedsAction(PrereqState state) {
  return state == PrereqState::StateInstallFromPackage || state == PrereqState::StateMustDownload ||
         state == PrereqState::StateOpenSite;
}

// For codes 0 to 3; empty for the others, which are never logged.
TextView StateText(PrereqState state);

}  // namespace prereq
