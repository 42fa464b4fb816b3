// The search types of a criterion, named for people.
#pragma once

#include <cstdint>

namespace prereq::lint {

// "registry value data" for 2; null for a number that is no search type.
const char* SearchTypeName(int32_t type);

}  // namespace prereq::lint
