// What the Windows Installer (msi.dll) answers; the fake must answer the same way. The cases of
// an installed package run where the world has one (the fakes always; Windows when the e2e bench
// installed a package and named it in the environment).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "contract/world.h"
#include "detect/installer_criteria.h"

namespace prereq::contract {
namespace {

// Codes that no package in a test world uses.
constexpr char16_t kUnknownCode[] = u"{0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0}";
constexpr char16_t kUnknownCodeLower[] = u"{0f1e2d3c-4b5a-4968-8776-a5b4c3d2e1f0}";

std::string Narrow(TextView text) {
  std::string out;
  for (char16_t c : text) out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
  return out;
}

Text Upper(TextView text) {
  Text out(text);
  for (char16_t& c : out) c = (c >= u'a' && c <= u'z') ? c - u'a' + u'A' : c;
  return out;
}

Text Lower(TextView text) {
  Text out(text);
  for (char16_t& c : out) c = (c >= u'A' && c <= u'Z') ? c - u'A' + u'a' : c;
  return out;
}

class InstallerContract : public ::testing::Test {
 protected:
  Installer& installer = CurrentWorld().Get().installer;
};

TEST_F(InstallerContract, TheLibraryLoads) { EXPECT_TRUE(installer.Available()); }

TEST_F(InstallerContract, AnUnknownOrMalformedProductAnswersWithoutTouchingTheBuffer) {
  const struct {
    const char16_t* product;
    const char16_t* property;
    uint32_t rc;
  } cases[] = {
      {kUnknownCode, u"VersionString", win::kErrorUnknownProduct},
      {kUnknownCodeLower, u"VersionString", win::kErrorUnknownProduct},
      {kUnknownCode, u"NoSuchProperty", win::kErrorUnknownProperty},
      {u"garbage", u"VersionString", win::kErrorInvalidParameter},
      {u"", u"VersionString", win::kErrorInvalidParameter},
      {u"0F1E2D3C-4B5A-4968-8776-A5B4C3D2E1F0", u"VersionString", win::kErrorInvalidParameter},
  };
  for (const auto& c : cases) {
    for (uint32_t size : {0u, 5u, 64u}) {
      char16_t buffer[64] = {u'#'};
      uint32_t length = size;
      EXPECT_EQ(installer.GetProductInfo(c.product, c.property, buffer, &length), c.rc)
          << Narrow(c.product) << " " << size;
      EXPECT_EQ(length, size) << Narrow(c.product);
      EXPECT_EQ(buffer[0], u'#') << Narrow(c.product);
    }
    uint32_t length = 7;
    EXPECT_EQ(installer.GetProductInfo(c.product, c.property, nullptr, &length), c.rc)
        << Narrow(c.product) << " null buffer";
  }
}

TEST_F(InstallerContract, AnUnknownUpgradeCodeHasNoRelatedProducts) {
  for (const char16_t* code : {kUnknownCode, kUnknownCodeLower, u"garbage", u""}) {
    char16_t product[39] = {u'#'};
    EXPECT_EQ(installer.EnumRelatedProducts(code, 0, product), win::kErrorNoMoreItems)
        << Narrow(code);
    EXPECT_EQ(product[0], u'#') << Narrow(code);
  }
}

TEST_F(InstallerContract, AnUnknownComponentHasAnUnknownState) {
  for (const char16_t* code : {kUnknownCode, kUnknownCodeLower}) {
    for (uint32_t size : {0u, 260u}) {
      char16_t buffer[260] = {u'#'};
      uint32_t length = size;
      EXPECT_EQ(installer.LocateComponent(code, buffer, &length), win::kInstallStateUnknown)
          << Narrow(code) << " " << size;
      EXPECT_EQ(length, size);
      EXPECT_EQ(buffer[0], u'#');
    }
  }
  // Not a code at all: no install state either (INSTALLSTATE_UNKNOWN or _INVALIDARG).
  for (const char16_t* code : {u"garbage", u""}) {
    char16_t buffer[260] = {};
    uint32_t length = 260;
    EXPECT_LT(installer.LocateComponent(code, buffer, &length), 0) << Narrow(code);
  }
}

class InstalledPackageContract : public InstallerContract {
 protected:
  void SetUp() override {
    if (!CurrentWorld().InstalledPackage(&package)) GTEST_SKIP() << "no package installed";
  }
  InstalledMsi package;
};

TEST_F(InstalledPackageContract, TheVersionStringNeedsRoomForItsTerminator) {
  const uint32_t size = static_cast<uint32_t>(package.version.size());
  for (uint32_t given : {0u, size}) {
    char16_t buffer[64] = {u'#'};
    uint32_t length = given;
    EXPECT_EQ(installer.GetProductInfo(package.productCode, u"VersionString", buffer, &length),
              win::kErrorMoreData)
        << given;
    EXPECT_EQ(length, size) << given;
  }
  // A null buffer learns the length and is told it succeeded.
  uint32_t length = 0;
  EXPECT_EQ(installer.GetProductInfo(package.productCode, u"VersionString", nullptr, &length),
            win::kErrorSuccess);
  EXPECT_EQ(length, size);
  for (const Text& code : {package.productCode, Lower(package.productCode)}) {
    char16_t buffer[64] = {};
    length = size + 1;
    ASSERT_EQ(installer.GetProductInfo(code, u"VersionString", buffer, &length), win::kErrorSuccess)
        << Narrow(code);
    EXPECT_EQ(length, size);
    EXPECT_EQ(Text(buffer), package.version);
  }
  RecordProperty("VersionString", Narrow(package.version));
}

TEST_F(InstalledPackageContract, TheUpgradeCodeListsTheProductInUpperCase) {
  Text listed;
  bool seen = false;
  uint32_t rc = win::kErrorSuccess;
  uint32_t index = 0;
  for (; index < 16; ++index) {
    char16_t product[39] = {};
    rc = installer.EnumRelatedProducts(Lower(package.upgradeCode), index, product);
    if (rc != win::kErrorSuccess) break;
    EXPECT_EQ(Text(product), Upper(product)) << index;
    seen = seen || Upper(product) == Upper(package.productCode);
    listed += (listed.empty() ? u"" : u";") + Text(product);
  }
  EXPECT_EQ(rc, win::kErrorNoMoreItems) << index;
  EXPECT_TRUE(seen) << Narrow(listed);
  RecordProperty("RelatedProducts", Narrow(listed));
}

TEST_F(InstalledPackageContract, TheComponentIsLocalAtItsKeyFile) {
  const uint32_t size = static_cast<uint32_t>(package.keyPath.size());
  char16_t buffer[300] = {u'#'};
  uint32_t length = 0;
  EXPECT_EQ(installer.LocateComponent(package.componentCode, buffer, &length),
            win::kInstallStateMoreData);
  EXPECT_EQ(length, size);
  // Too small for the path and its terminator: as much as fits is copied.
  length = 5;
  EXPECT_EQ(installer.LocateComponent(package.componentCode, buffer, &length),
            win::kInstallStateMoreData);
  EXPECT_EQ(length, size);
  EXPECT_EQ(Upper(buffer), Upper(TextView(package.keyPath).substr(0, 4)));
  for (const Text& code : {package.componentCode, Lower(package.componentCode)}) {
    length = size + 1;
    const int32_t state = installer.LocateComponent(code, buffer, &length);
    EXPECT_EQ(state, win::kInstallStateLocal) << Narrow(code);
    EXPECT_EQ(length, size);
    EXPECT_EQ(Upper(buffer), Upper(package.keyPath));
    RecordProperty("ComponentState", std::to_string(state));
  }
  RecordProperty("ComponentPath", Narrow(buffer));
}

TEST_F(InstalledPackageContract, TheSearchCriteriaHold) {
  std::vector<Text> found;
  EXPECT_TRUE(AppendProductVersion(installer, package.productCode, found));
  EXPECT_EQ(found, std::vector<Text>{package.version});
  found.clear();
  AppendRelatedProductVersions(installer, package.upgradeCode, found);
  EXPECT_NE(std::find(found.begin(), found.end(), package.version), found.end());
  EXPECT_TRUE(ComponentInstalled(installer, package.componentCode));
  EXPECT_FALSE(ComponentInstalled(installer, kUnknownCode));
}

class InstallerMissingContract : public InstallerContract {
 protected:
  void SetUp() override {
    if (!CurrentWorld().WithoutInstallerLibrary()) GTEST_SKIP() << "msi.dll is there";
  }
};

// Even an installed package is not found: the criteria count as not met.
TEST_F(InstallerMissingContract, NothingAnswersAndNoCriterionHolds) {
  InstalledMsi package{kUnknownCode, kUnknownCode, u"", kUnknownCode, u""};
  CurrentWorld().InstalledPackage(&package);
  EXPECT_FALSE(installer.Available());
  char16_t buffer[64] = {u'#'};
  uint32_t length = 64;
  EXPECT_NE(installer.GetProductInfo(package.productCode, u"VersionString", buffer, &length),
            win::kErrorSuccess);
  EXPECT_EQ(length, 64u);
  EXPECT_EQ(buffer[0], u'#');
  char16_t product[39] = {u'#'};
  EXPECT_NE(installer.EnumRelatedProducts(package.upgradeCode, 0, product), win::kErrorSuccess);
  EXPECT_EQ(product[0], u'#');
  EXPECT_EQ(installer.LocateComponent(package.componentCode, buffer, &length),
            win::kInstallStateUnknown);
  std::vector<Text> found;
  EXPECT_FALSE(AppendProductVersion(installer, package.productCode, found));
  AppendRelatedProductVersions(installer, package.upgradeCode, found);
  EXPECT_TRUE(found.empty());
  EXPECT_FALSE(ComponentInstalled(installer, package.componentCode));
}

}  // namespace
}  // namespace prereq::contract
