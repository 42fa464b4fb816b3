// The realm named by an HTTP authentication header.
#pragma once

#include "platform/types.h"

namespace prereq {

// The scheme word up to the first blank is skipped; the rest is split at every comma, and the
// first piece whose name (the text before its first '=', not trimmed) is "realm" in any case
// gives the realm: the text after the '=', less one leading and one trailing double quote. Empty
// when there is no blank or no such piece.
Text RealmOf(TextView authenticateHeader);

}  // namespace prereq
