// Windows Installer queries (msi.dll, loaded on first use and kept for the run).
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

// Codes are compared without regard to case. A code that is not a GUID in braces is unknown to
// the enumeration and to the component query, and invalid (ERROR_INVALID_PARAMETER) to the
// product query. On any failure other than the "more data" answers the buffer and *length are
// not touched.
class Installer {
 public:
  virtual ~Installer() = default;
  // Loads "msi.dll" and its three functions on the first call; false, for the whole run, when
  // the library or one of the functions cannot be had. The queries then fail (below).
  virtual bool Available() = 0;
  // MsiGetProductInfoW(product, property, buffer, length). *length is the buffer's size in
  // characters, the terminator included; on return the value's length without it. 0 when the
  // value and its terminator fit; ERROR_MORE_DATA (234) with the length needed, nothing copied,
  // when they do not (a length of 0 always gets it); a null buffer gets 0 and the length alone.
  // ERROR_UNKNOWN_PRODUCT (1605), ERROR_UNKNOWN_PROPERTY (1608), ERROR_INVALID_PARAMETER (87)
  // for a malformed product code; the loader's error when msi.dll is not available.
  virtual uint32_t GetProductInfo(TextView product, TextView property, char16_t* buffer,
                                  uint32_t* length) = 0;
  // MsiEnumRelatedProductsW(upgradeCode, 0, index, productCode): 0 with the index-th related
  // product code (38 characters and a terminator); ERROR_NO_MORE_ITEMS (259) past the last one
  // and for an unknown code; the loader's error when msi.dll is not available.
  virtual uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                                       char16_t productCode[39]) = 0;
  // MsiLocateComponentW(component, buffer, length): the install state (INSTALLSTATE_LOCAL 3,
  // _SOURCE 4, _ABSENT 2, ...) with the key path copied and its length in *length (sizes as
  // above); INSTALLSTATE_MOREDATA (-3) with the length needed and as much of the path as fits
  // when it does not; INSTALLSTATE_UNKNOWN (-1) for an unknown or malformed code, and when
  // msi.dll is not available.
  virtual int32_t LocateComponent(TextView component, char16_t* buffer, uint32_t* length) = 0;
};

}  // namespace prereq
