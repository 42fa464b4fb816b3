// Vocabulary shared by the platform seam and the logic: UTF-16 text, 32-bit Windows codes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace prereq {

using Text = std::u16string;
using TextView = std::u16string_view;

// The numeric values of the Windows constants the logic speaks in. The win32 layer checks each
// against <windows.h> at compile time, so the two can never drift apart.
namespace win {
constexpr uint32_t kErrorSuccess = 0;
constexpr uint32_t kErrorFileNotFound = 2;
constexpr uint32_t kErrorPathNotFound = 3;
constexpr uint32_t kErrorAccessDenied = 5;
constexpr uint32_t kErrorInvalidHandle = 6;
constexpr uint32_t kErrorNotEnoughMemory = 8;
constexpr uint32_t kErrorSharingViolation = 32;
constexpr uint32_t kErrorFileExists = 80;
constexpr uint32_t kErrorAlreadyExists = 183;

constexpr uint32_t kGenericRead = 0x80000000u;
constexpr uint32_t kGenericWrite = 0x40000000u;
constexpr uint32_t kFileShareRead = 0x1;
constexpr uint32_t kFileShareWrite = 0x2;
constexpr uint32_t kCreateAlways = 2;
constexpr uint32_t kOpenExisting = 3;
constexpr uint32_t kOpenAlways = 4;
constexpr uint32_t kFileAttributeDirectory = 0x10;
constexpr uint32_t kFileAttributeNormal = 0x80;

constexpr uint32_t kSynchronize = 0x00100000u;
constexpr uint32_t kInfinite = 0xFFFFFFFFu;
constexpr uint32_t kWaitObject0 = 0;
constexpr uint32_t kWaitAbandoned = 0x80;
constexpr uint32_t kWaitTimeout = 0x102;
constexpr uint32_t kWaitFailed = 0xFFFFFFFFu;

constexpr uint32_t kLangUserDefault = 0x400;
constexpr uint32_t kVerPlatformWin32Nt = 2;

constexpr int32_t kSOk = 0;
constexpr int32_t kSFalse = 1;
}  // namespace win

}  // namespace prereq
