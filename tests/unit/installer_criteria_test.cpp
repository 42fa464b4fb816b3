/*
 * Checks, against a fake installer that a test fills first, how product versions are gathered and
 * whether a component counts as installed. AppendProductVersion answers for one product code and
 * reports success, while AppendRelatedProductVersions walks the products of an upgrade code by
 * index and returns nothing. Both append to the caller's vector, so several tests seed it with an
 * entry that has to survive. ComponentInstalled reduces an install state to yes or no.
 */
#include "detect/installer_criteria.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_installer.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

constexpr char16_t kProduct[] = u"{1B2C3D4E-5F60-4718-9A2B-3C4D5E6F7081}";
constexpr char16_t kOtherProduct[] = u"{4B2C3D4E-5F60-4718-9A2B-3C4D5E6F7081}";
constexpr char16_t kThirdProduct[] = u"{7B2C3D4E-5F60-4718-9A2B-3C4D5E6F7081}";
constexpr char16_t kUpgrade[] = u"{2B3C4D5E-6F70-4819-AB3C-4D5E6F708192}";
constexpr char16_t kOtherUpgrade[] = u"{8B3C4D5E-6F70-4819-AB3C-4D5E6F708192}";
constexpr char16_t kComponent[] = u"{3C4D5E6F-7081-492A-BC4D-5E6F708192A3}";

// Each length needs the buffer grown after the first question (a null buffer would get no value).
TEST(ProductVersionTest, ReadsTheWholeVersionWhateverItsLength) {
  // An empty version is still a value: the call returns true and appends an empty text. The 600
  // sevens show that a long version is not cut.
  const Text cases[] = {u"2.5.1", u"", u"10.0.40219.325", Text(600, u'7')};
  for (const Text& version : cases) {
    fake::FakeInstaller installer;
    installer.AddProduct(kProduct, version);
    std::vector<Text> found = {u"earlier"};
    EXPECT_TRUE(AppendProductVersion(installer, kProduct, found)) << Narrow(version);
    EXPECT_EQ(found, (std::vector<Text>{u"earlier", version})) << Narrow(version);
  }
}

// A failure has to show twice: the call returns false, and the vector keeps just its earlier
// entry, with no empty text in place of the version.
TEST(ProductVersionTest, AProductThatCannotBeReadAddsNothing) {
  const struct {
    const char16_t* code;
    uint32_t failure;  // of the installed product's query; 0 for none
  } cases[] = {
      {kOtherProduct, 0},          // unknown product: 1605
      {u"1B2C3D4E-5F60-4718", 0},  // not a product code: 87
      {u"", 0},                    // 87
      {kProduct, 1610},            // the configuration is broken
      {kProduct, win::kErrorUnknownProperty},
  };
  for (const auto& c : cases) {
    fake::FakeInstaller installer;
    installer.AddProduct(kProduct, u"2.5.1");
    // Fails the query of a product that is installed. The first three rows need no such help,
    // since their codes match no product.
    if (c.failure != 0) installer.FailProductInfo(kProduct, c.failure);
    std::vector<Text> found = {u"earlier"};
    EXPECT_FALSE(AppendProductVersion(installer, c.code, found)) << Narrow(c.code);
    EXPECT_EQ(found, std::vector<Text>{u"earlier"}) << Narrow(c.code);
  }
}

TEST(RelatedProductsTest, ListsTheVersionsOfEveryRelatedProductInOrder) {
  fake::FakeInstaller installer;
  installer.AddProduct(kProduct, u"1.0.0", kUpgrade);
  installer.AddProduct(kOtherProduct, u"9.9.9", kOtherUpgrade);
  installer.AddProduct(kThirdProduct, u"3.0.7", kUpgrade);
  std::vector<Text> found = {u"earlier"};
  AppendRelatedProductVersions(installer, kUpgrade, found);
  EXPECT_EQ(found, (std::vector<Text>{u"earlier", u"1.0.0", u"3.0.7"}));
  // Two products match, so indexes 0 and 1 find one each and index 2 gets the answer that ends the
  // walk. The product between them belongs to another upgrade code and uses up no index.
  EXPECT_EQ(installer.enumIndexes, (std::vector<uint32_t>{0, 1, 2}));
}

TEST(RelatedProductsTest, SkipsARelatedProductWithoutAVersion) {
  fake::FakeInstaller installer;
  installer.AddProduct(kProduct, u"1.0.0", kUpgrade);
  installer.AddProduct(kThirdProduct, u"3.0.7", kUpgrade);
  // The first product in the walk is the one that fails, so stopping at a failed version would
  // lose 3.0.7.
  installer.FailProductInfo(kProduct, win::kErrorUnknownProduct);
  std::vector<Text> found;
  AppendRelatedProductVersions(installer, kUpgrade, found);
  EXPECT_EQ(found, std::vector<Text>{u"3.0.7"});
}

TEST(RelatedProductsTest, AnUpgradeCodeWithoutProductsGathersNothing) {
  for (const char16_t* code : {kOtherUpgrade, u"garbage", u""}) {
    fake::FakeInstaller installer;
    installer.AddProduct(kProduct, u"1.0.0", kUpgrade);
    std::vector<Text> found;
    AppendRelatedProductVersions(installer, code, found);
    EXPECT_TRUE(found.empty()) << Narrow(code);
    // The first question already ends the walk, for an unused code and for a malformed one alike,
    // and no product is asked for its version.
    EXPECT_EQ(installer.enumIndexes, std::vector<uint32_t>{0}) << Narrow(code);
    EXPECT_TRUE(installer.productInfoCalls.empty()) << Narrow(code);
  }
}

TEST(ComponentTest, InstalledLocallyOrToRunFromSource) {
  // 3 + 400 + 9 makes 412 characters, beyond the classic path limit of 260. The state decides, so
  // neither this path nor an empty one turns a local component into a missing one.
  const Text longPath = u"C:\\" + Text(400, u'd') + u"\\tiny.txt";
  const struct {
    int32_t state;
    Text path;
    bool installed;
  } cases[] = {
      {win::kInstallStateLocal, u"C:\\Program Files (x86)\\TinyProbe\\tiny.txt", true},
      {win::kInstallStateLocal, longPath, true},
      {win::kInstallStateLocal, u"", true},
      {win::kInstallStateSource, u"D:\\source\\tiny.txt", true},
      {win::kInstallStateAbsent, u"", false},
      {1, u"", false},  // advertised
      {0, u"", false},  // broken
  };
  for (const auto& c : cases) {
    fake::FakeInstaller installer;
    installer.AddComponent(kComponent, c.state, c.path);
    EXPECT_EQ(ComponentInstalled(installer, kComponent), c.installed)
        << c.state << " " << Narrow(c.path);
  }
}

TEST(ComponentTest, AnUnknownComponentIsNotInstalled) {
  // The first code is well formed but was never added; the other two are no codes at all. Another
  // component is installed, so an answer that ignored the code would show.
  for (const char16_t* code : {u"{9C4D5E6F-7081-492A-BC4D-5E6F708192A3}", u"garbage", u""}) {
    fake::FakeInstaller installer;
    installer.AddComponent(kComponent, win::kInstallStateLocal, u"C:\\tiny.txt");
    EXPECT_FALSE(ComponentInstalled(installer, code)) << Narrow(code);
  }
}

TEST(InstallerUnavailableTest, NoCriterionIsMet) {
  fake::FakeInstaller installer;
  installer.AddProduct(kProduct, u"2.5.1", kUpgrade);
  installer.AddComponent(kComponent, win::kInstallStateLocal, u"C:\\tiny.txt");
  // The product and the component are added first, so the negative answers below can come only
  // from the installer being unavailable.
  installer.SetUnavailable();
  std::vector<Text> found = {u"earlier"};
  EXPECT_FALSE(AppendProductVersion(installer, kProduct, found));
  // This call returns nothing, so the unchanged vector is the one sign that it added no version.
  AppendRelatedProductVersions(installer, kUpgrade, found);
  EXPECT_EQ(found, std::vector<Text>{u"earlier"});
  EXPECT_FALSE(ComponentInstalled(installer, kComponent));
}

}  // namespace
}  // namespace prereq
