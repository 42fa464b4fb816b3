// The major version of Internet Explorer, as its registry key tells it.
#pragma once

#include <cstdint>
#include <optional>

#include "platform/registry.h"

namespace prereq {

// From HKLM Software\Microsoft\Internet Explorer: "Version" when it holds two dots, otherwise
// the old "IVer" codes 100 to 103; none when neither tells.
std::optional<int32_t> IeMajorVersion(Registry& registry);
bool IeAtLeast5(Registry& registry);

}  // namespace prereq
