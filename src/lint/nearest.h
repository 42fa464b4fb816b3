// The known name a mistyped one most likely meant.
#pragma once

#include <vector>

#include "platform/types.h"

namespace prereq::lint {

// The candidate that differs from word only in the case of its letters, otherwise the one within
// the fewest edits (an inserted, dropped, changed or swapped character, ignoring case), as long
// as those are few for the word's length; empty when none is close.
Text Nearest(TextView word, const std::vector<Text>& candidates);

}  // namespace prereq::lint
