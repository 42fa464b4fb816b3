// The search criteria answered by the Windows Installer: a product's version, the versions of
// the products of an upgrade code, a component's install state. Without msi.dll none is met.
#pragma once

#include <vector>

#include "platform/installer.h"

namespace prereq {

// The "VersionString" of a product, appended to found; false when it cannot be read.
bool AppendProductVersion(Installer& installer, TextView productCode, std::vector<Text>& found);
// The "VersionString" of every product related to the upgrade code, in enumeration order.
void AppendRelatedProductVersions(Installer& installer, TextView upgradeCode,
                                  std::vector<Text>& found);
// The component is installed locally or to run from source.
bool ComponentInstalled(Installer& installer, TextView componentCode);

}  // namespace prereq
