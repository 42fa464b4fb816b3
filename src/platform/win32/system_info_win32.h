/*
 * Declares the system information back end. Methods returning bool use it for whether the query
 * worked and put the answer in an out parameter; the redirection pair passes one saved value from
 * disable to revert.
 */
#pragma once

#include "platform/system_info.h"

namespace prereq::win32 {

class Win32SystemInfo final : public SystemInfo {
 public:
  LocalTime GetLocalTime() override;
  LocalTime GetSystemTime() override;
  OsVersionRecord GetVersionEx() override;
  uint32_t GetVersion() override;
  bool IsWow64Process(bool* wow64) override;
  uint16_t GetSystemDefaultLangID() override;
  bool GetLocaleInfo(uint32_t locale, uint32_t type, Text* text) override;
  bool DisableWow64FsRedirection(void** oldValue) override;
  bool RevertWow64FsRedirection(void* oldValue) override;
  bool FormatMessage(uint32_t code, uint32_t language, Text* text) override;
  std::string ToAnsi(TextView text, bool* exact) override;
};

}  // namespace prereq::win32
