#include "detect/installer_criteria.h"

#include <algorithm>

namespace prereq {
namespace {

constexpr uint32_t kMaxRelatedProducts = 4096;
// A value that keeps changing between the calls is given up after this many reads.
constexpr int kMaxReads = 8;
constexpr TextView kVersionString = u"VersionString";

}  // namespace

bool AppendProductVersion(Installer& installer, TextView productCode, std::vector<Text>& found) {
  if (!installer.Available()) return false;
  // A buffer of length 0, not a null one: a null buffer answers success without the value.
  Text buffer(1, u'\0');
  uint32_t length = 0;
  uint32_t rc = installer.GetProductInfo(productCode, kVersionString, buffer.data(), &length);
  // ERROR_MORE_DATA reports the length without the terminator.
  for (int read = 1; rc == win::kErrorMoreData && read < kMaxReads; ++read) {
    buffer.assign(length + 1, u'\0');
    length = static_cast<uint32_t>(buffer.size());
    rc = installer.GetProductInfo(productCode, kVersionString, buffer.data(), &length);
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
    const size_t size = std::find(product, product + 38, u'\0') - product;
    AppendProductVersion(installer, TextView(product, size), found);
  }
}

bool ComponentInstalled(Installer& installer, TextView componentCode) {
  if (!installer.Available()) return false;
  Text buffer(1, u'\0');
  uint32_t length = 0;
  int32_t state = installer.LocateComponent(componentCode, buffer.data(), &length);
  // INSTALLSTATE_MOREDATA reports the path's length without the terminator.
  for (int read = 1; state == win::kInstallStateMoreData && read < kMaxReads; ++read) {
    buffer.assign(length + 1, u'\0');
    length = static_cast<uint32_t>(buffer.size());
    state = installer.LocateComponent(componentCode, buffer.data(), &length);
  }
  return state == win::kInstallStateLocal || state == win::kInstallStateSource;
}

}  // namespace prereq
