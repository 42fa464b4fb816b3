#include "detect/installer_criteria.h"

namespace prereq {
namespace {
constexpr uint32_t kMaxRelatedProducts = 4096;
}  // namespace

bool AppendProductVersion(Installer& installer, TextView productCode, std::vector<Text>& found) {
  if (!installer.Available()) return false;
  // Ask with no room first; the answer tells the length, and a grown buffer is asked again
  // while the value keeps growing.
  Text buffer(1, u'\0');
  uint32_t length = 0;  // an empty buffer: the system answers with the length it needs
  uint32_t rc = installer.GetProductInfo(productCode, u"VersionString", buffer.data(), &length);
  for (int attempt = 0; rc == win::kErrorMoreData && attempt < 8; ++attempt) {
    buffer.assign(length + 1, u'\0');
    length = static_cast<uint32_t>(buffer.size());
    rc = installer.GetProductInfo(productCode, u"VersionString", buffer.data(), &length);
  }
  if (rc != win::kErrorSuccess) return false;
  buffer.resize(length < buffer.size() ? length : 0);
  found.push_back(buffer);
  return true;
}

void AppendRelatedProductVersions(Installer& installer, TextView upgradeCode,
                                  std::vector<Text>& found) {
  if (!installer.Available()) return;
  // The system ends the list with ERROR_NO_MORE_ITEMS; the bound only guards against a broken one.
  for (uint32_t index = 0; index < kMaxRelatedProducts; ++index) {
    char16_t product[39] = {};
    if (installer.EnumRelatedProducts(upgradeCode, index, product) != win::kErrorSuccess) return;
    AppendProductVersion(installer, Text(product), found);
  }
}

bool ComponentInstalled(Installer& installer, TextView componentCode) {
  if (!installer.Available()) return false;
  Text buffer(1, u'\0');
  uint32_t length = 0;
  int32_t state = installer.LocateComponent(componentCode, buffer.data(), &length);
  for (int attempt = 0; state == win::kInstallStateMoreData && attempt < 8; ++attempt) {
    buffer.assign(length + 1, u'\0');
    length = static_cast<uint32_t>(buffer.size());
    state = installer.LocateComponent(componentCode, buffer.data(), &length);
  }
  return state == win::kInstallStateLocal || state == win::kInstallStateSource;
}

}  // namespace prereq
