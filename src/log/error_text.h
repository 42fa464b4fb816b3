// The system's message text for a Windows error code.
#pragma once

#include <cstdint>

#include "platform/system_info.h"

namespace prereq {

// The text exactly as the system gives it in the user's default language (trailing line break
// included); a code without system text gives its number in signed decimal.
Text ErrorText(SystemInfo& system, uint32_t code);

}  // namespace prereq
