/*
 * Asks Windows Installer about products and components through three msi.dll exports bound at run
 * time. Every query first goes through Bound, so one missing export makes all of them unavailable.
 * Buffers belong to the caller, and lengths are in characters both ways.
 */
#include "platform/win32/installer_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

LateBound<decltype(&MsiGetProductInfoW)> g_getProductInfo{L"msi.dll", "MsiGetProductInfoW"};
LateBound<decltype(&MsiEnumRelatedProductsW)> g_enumRelatedProducts{L"msi.dll",
                                                                    "MsiEnumRelatedProductsW"};
LateBound<decltype(&MsiLocateComponentW)> g_locateComponent{L"msi.dll", "MsiLocateComponentW"};

// The library serves only with all three exports; otherwise *error is why it cannot.
bool Bound(uint32_t* error) {
  return g_getProductInfo.Get(error) != nullptr && g_enumRelatedProducts.Get(error) != nullptr &&
         g_locateComponent.Get(error) != nullptr;
}

}  // namespace

bool Win32Installer::Available() { return Bound(nullptr); }

uint32_t Win32Installer::GetProductInfo(TextView product, TextView property, char16_t* buffer,
                                        uint32_t* length) {
  uint32_t error = 0;
  if (!Bound(&error)) return error;
  // Going in, the length counts the terminator; coming out, it does not. With ERROR_MORE_DATA it
  // is the length needed, so a retry needs one character more.
  DWORD size = *length;
  const uint32_t rc = g_getProductInfo.Get()(Wide(product).c_str(), Wide(property).c_str(),
                                             reinterpret_cast<wchar_t*>(buffer), &size);
  *length = static_cast<uint32_t>(size);
  return rc;
}

uint32_t Win32Installer::EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                                             char16_t productCode[39]) {
  uint32_t error = 0;
  if (!Bound(&error)) return error;
  // Callers count index up from 0 until ERROR_NO_MORE_ITEMS. The 39 characters hold a 38-character
  // product code and its terminator.
  return g_enumRelatedProducts.Get()(Wide(upgradeCode).c_str(), 0, index,
                                     reinterpret_cast<wchar_t*>(productCode));
}

int32_t Win32Installer::LocateComponent(TextView component, char16_t* buffer, uint32_t* length) {
  // This method has no error code to return, so a failed binding looks like an unknown component.
  if (!Bound(nullptr)) return INSTALLSTATE_UNKNOWN;
  DWORD size = *length;
  const int32_t state =
      g_locateComponent.Get()(Wide(component).c_str(), reinterpret_cast<wchar_t*>(buffer), &size);
  *length = static_cast<uint32_t>(size);
  return state;
}

}  // namespace prereq::win32
