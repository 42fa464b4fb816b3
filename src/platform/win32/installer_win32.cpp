#include "platform/win32/installer_win32.h"

#include "platform/win32/win32_api.h"

namespace prereq::win32 {
namespace {

using GetProductInfoFn = decltype(&MsiGetProductInfoW);
using EnumRelatedProductsFn = decltype(&MsiEnumRelatedProductsW);
using LocateComponentFn = decltype(&MsiLocateComponentW);

template <typename Function>
Function As(void* address) {
  return reinterpret_cast<Function>(address);
}

// A failed load that left no error code still has to read as a failure.
uint32_t LastErrorOr(uint32_t fallback) {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}

}  // namespace

Win32Installer::~Win32Installer() {
  if (module_ != nullptr) FreeLibrary(static_cast<HMODULE>(module_));
}

bool Win32Installer::Load() {
  if (attempted_) return module_ != nullptr;
  attempted_ = true;
  HMODULE module = LoadLibraryW(L"msi.dll");
  if (module == nullptr) {
    loadError_ = LastErrorOr(ERROR_MOD_NOT_FOUND);
    return false;
  }
  getProductInfo_ = ProcAddress<void*>(module, "MsiGetProductInfoW");
  enumRelatedProducts_ = ProcAddress<void*>(module, "MsiEnumRelatedProductsW");
  locateComponent_ = ProcAddress<void*>(module, "MsiLocateComponentW");
  if (getProductInfo_ == nullptr || enumRelatedProducts_ == nullptr ||
      locateComponent_ == nullptr) {
    loadError_ = LastErrorOr(ERROR_PROC_NOT_FOUND);
    FreeLibrary(module);
    return false;
  }
  module_ = module;
  return true;
}

bool Win32Installer::Available() { return Load(); }

uint32_t Win32Installer::GetProductInfo(TextView product, TextView property, char16_t* buffer,
                                        uint32_t* length) {
  if (!Load()) return loadError_;
  DWORD size = *length;
  const uint32_t rc = As<GetProductInfoFn>(getProductInfo_)(
      Wide(product).c_str(), Wide(property).c_str(), reinterpret_cast<wchar_t*>(buffer), &size);
  *length = static_cast<uint32_t>(size);
  return rc;
}

uint32_t Win32Installer::EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                                             char16_t productCode[39]) {
  if (!Load()) return loadError_;
  return As<EnumRelatedProductsFn>(enumRelatedProducts_)(Wide(upgradeCode).c_str(), 0, index,
                                                         reinterpret_cast<wchar_t*>(productCode));
}

int32_t Win32Installer::LocateComponent(TextView component, char16_t* buffer, uint32_t* length) {
  if (!Load()) return INSTALLSTATE_UNKNOWN;
  DWORD size = *length;
  const int32_t state = As<LocateComponentFn>(locateComponent_)(
      Wide(component).c_str(), reinterpret_cast<wchar_t*>(buffer), &size);
  *length = static_cast<uint32_t>(size);
  return state;
}

}  // namespace prereq::win32
