// The program's string table as the resource script defines it, for the fake process.
#pragma once

#include <cstdint>
#include <map>

#include "platform/types.h"

namespace prereq::fake {

// Every text of src/resources/strings.rc by number, read from the script itself so that the
// fakes show the texts the product carries.
const std::map<uint32_t, Text>& ProductStrings();

}  // namespace prereq::fake
