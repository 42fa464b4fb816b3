#pragma once

#include "platform/system_info.h"

namespace prereq::win32 {

class Win32SystemInfo final : public SystemInfo {
 public:
  LocalTime GetLocalTime() override;
  OsVersionRecord GetVersionEx() override;
  uint32_t GetVersion() override;
  bool IsWow64Process(bool* wow64) override;
  uint16_t GetSystemDefaultLangID() override;
  bool GetLocaleInfo(uint32_t locale, uint32_t type, Text* text) override;
  bool DisableWow64FsRedirection(void** oldValue) override;
  bool RevertWow64FsRedirection(void* oldValue) override;
  bool FormatMessage(uint32_t code, uint32_t language, Text* text) override;
  std::string ToAnsi(TextView text, bool* exact) override;

 private:
  // An export of kernel32 looked up by name once; null when this Windows lacks it.
  struct LazyExport {
    bool lookedUp = false;
    void* address = nullptr;
  };
  static void* Resolve(LazyExport& slot, const char* name);

  LazyExport isWow64Process_;
  LazyExport disableRedirection_;
  LazyExport revertRedirection_;
};

}  // namespace prereq::win32
