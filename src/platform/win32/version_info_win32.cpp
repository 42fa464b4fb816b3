/*
 * Reads a file's version resource into one heap block and answers queries from that block.
 * ReadVersionBlock comes first and hands the block to the caller; the three queries then go
 * through Query, which lets version.dll find a value inside it. What Query yields points into the
 * block, so each query copies its result out before it returns.
 */
#include "platform/win32/version_info_win32.h"

#include <cstdlib>

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

// Not imported: version.dll is no library Windows always maps from the system folder.
LateBound<decltype(&GetFileVersionInfoSizeW)> g_infoSize{L"version.dll", "GetFileVersionInfoSizeW"};
LateBound<decltype(&GetFileVersionInfoW)> g_info{L"version.dll", "GetFileVersionInfoW"};
LateBound<decltype(&VerQueryValueW)> g_queryValue{L"version.dll", "VerQueryValueW"};

// VerQueryValueW: a pointer into the block and the value's length (characters for text).
bool Query(const VersionBlock& block, const wchar_t* subBlock, void** value, UINT* length) {
  if (block.bytes == nullptr) return false;
  auto queryValue = g_queryValue.Get();
  if (queryValue == nullptr) return false;
  *value = nullptr;
  *length = 0;
  return queryValue(block.bytes.get(), subBlock, value, length) != FALSE && *value != nullptr;
}

}  // namespace

uint32_t Win32VersionInfo::ReadVersionBlock(TextView path, VersionBlock* block) {
  uint32_t error = 0;
  auto infoSize = g_infoSize.Get(&error);
  auto info = g_info.Get(&error);
  if (infoSize == nullptr || info == nullptr) return error;
  const std::wstring file = Wide(path);
  DWORD handle = 0;
  const DWORD size = infoSize(file.c_str(), &handle);
  if (size == 0) return GetLastError();
  // Held with the block's own deleter: a failed read below frees it, a good one moves it into the
  // block without a copy.
  std::unique_ptr<uint8_t, VersionBlock::Free> bytes(static_cast<uint8_t*>(std::malloc(size)));
  if (bytes == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
  if (!info(file.c_str(), 0, size, bytes.get())) return GetLastError();
  // Set only after the read succeeded: on failure the caller's block keeps what it held.
  block->bytes = std::move(bytes);
  block->size = size;
  return 0;
}

bool Win32VersionInfo::QueryFixedFileVersion(const VersionBlock& block, uint32_t* versionMs,
                                             uint32_t* versionLs) {
  void* value = nullptr;
  UINT length = 0;
  if (!Query(block, L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  const auto* fixed = static_cast<const VS_FIXEDFILEINFO*>(value);
  *versionMs = fixed->dwFileVersionMS;
  *versionLs = fixed->dwFileVersionLS;
  return true;
}

bool Win32VersionInfo::QueryTranslation(const VersionBlock& block, uint16_t* language,
                                        uint16_t* codePage) {
  void* value = nullptr;
  UINT length = 0;
  // One translation is two WORDs, 4 bytes. Only the first pair is read, even when the file lists
  // several.
  if (!Query(block, L"\\VarFileInfo\\Translation", &value, &length) || length < 4) return false;
  const auto* pair = static_cast<const WORD*>(value);
  *language = pair[0];
  *codePage = pair[1];
  return true;
}

bool Win32VersionInfo::QueryString(const VersionBlock& block, TextView subBlock, Text* value) {
  void* text = nullptr;
  UINT length = 0;
  // The temporary wide string lives until the end of this condition, so the pointer holds for the
  // whole lookup.
  if (!Query(block, Wide(subBlock).c_str(), &text, &length)) return false;
  // The length counts the terminator on some systems and not on others: stop at the first one.
  const auto* characters = static_cast<const wchar_t*>(text);
  *value = FromWide(characters, wcsnlen(characters, length));
  return true;
}

}  // namespace prereq::win32
