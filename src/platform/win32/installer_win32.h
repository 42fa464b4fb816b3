#pragma once

#include "platform/installer.h"

namespace prereq::win32 {

// msi.dll is bound by name on first use, never imported: the program starts where it is missing.
class Win32Installer final : public Installer {
 public:
  bool Available() override;
  uint32_t GetProductInfo(TextView product, TextView property, char16_t* buffer,
                          uint32_t* length) override;
  uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                               char16_t productCode[39]) override;
  int32_t LocateComponent(TextView component, char16_t* buffer, uint32_t* length) override;
};

}  // namespace prereq::win32
