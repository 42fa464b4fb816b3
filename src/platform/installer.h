// Windows Installer queries (msi.dll, loaded on first use and kept for the run).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

namespace win {
constexpr uint32_t kErrorNoMoreItems = 259;
constexpr int32_t kInstallStateMoreData = -3;
constexpr int32_t kInstallStateUnknown = -1;
constexpr int32_t kInstallStateLocal = 3;
constexpr int32_t kInstallStateSource = 4;
}  // namespace win

class Installer {
 public:
  virtual ~Installer() = default;
  // False when msi.dll or one of its functions cannot be had; the queries then fail.
  virtual bool Available() = 0;
  // MsiGetProductInfoW(product, property, buffer, &length): *length in characters without the
  // terminator, in and out; ERROR_MORE_DATA with the length needed when it does not fit.
  virtual uint32_t GetProductInfo(TextView product, TextView property, char16_t* buffer,
                                  uint32_t* length) = 0;
  // MsiEnumRelatedProductsW(upgradeCode, 0, index, productCode[39]).
  virtual uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                                       char16_t productCode[39]) = 0;
  // MsiLocateComponentW(component, buffer, &length): an install state; INSTALLSTATE_MOREDATA with
  // the length needed when the path does not fit.
  virtual int32_t LocateComponent(TextView component, char16_t* buffer, uint32_t* length) = 0;
};

}  // namespace prereq
