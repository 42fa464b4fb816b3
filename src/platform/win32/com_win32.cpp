#include "platform/win32/com_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {

int32_t Win32Com::Initialize() { return static_cast<int32_t>(CoInitialize(nullptr)); }

void Win32Com::Uninitialize() { CoUninitialize(); }

}  // namespace prereq::win32
