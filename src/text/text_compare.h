// Comparing texts the way Windows compares file names.
#pragma once

#include "platform/types.h"

namespace prereq {

// Equal when the texts differ at most in the case of the letters A to Z.
bool EqualIgnoringCase(TextView a, TextView b);

}  // namespace prereq
