#pragma once

#include "platform/installer.h"

namespace prereq::win32 {

// msi.dll is loaded by name on first use, never imported: the program starts where it is missing.
class Win32Installer final : public Installer {
 public:
  Win32Installer() = default;
  ~Win32Installer() override;
  Win32Installer(const Win32Installer&) = delete;
  Win32Installer& operator=(const Win32Installer&) = delete;

  bool Available() override;
  uint32_t GetProductInfo(TextView product, TextView property, char16_t* buffer,
                          uint32_t* length) override;
  uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                               char16_t productCode[39]) override;
  int32_t LocateComponent(TextView component, char16_t* buffer, uint32_t* length) override;

 private:
  bool Load();

  bool attempted_ = false;
  void* module_ = nullptr;  // HMODULE
  uint32_t loadError_ = 0;
  // The exports, typed in the implementation by the declarations of <msi.h>.
  void* getProductInfo_ = nullptr;
  void* enumRelatedProducts_ = nullptr;
  void* locateComponent_ = nullptr;
};

}  // namespace prereq::win32
