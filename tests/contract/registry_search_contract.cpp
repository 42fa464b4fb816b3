// What subkey enumeration and the two registry views do; the fake must behave the same way.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "contract/world.h"
#include "detect/registry_criteria.h"
#include "machine/os_facts.h"
#include "platform/installer.h"

namespace prereq::contract {
namespace {

// Builds small key trees through the world's helpers and looks at them through the registry's own
// calls and through the detection functions AppendSubkeyNames, AppendValueData and
// OpenRegistryKey. Whether a key under HKEY_LOCAL_MACHINE is found depends on the view asked for,
// so opens that must succeed are paired with opens that must fail. The fixture deletes the test
// keys before and after each test, children before parents; the one key that lies a level deeper
// is deleted by the test that makes it.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr const char16_t* kKey = u"Software\\PrereqContractEnum";
// Not in sorted order, so the order A1, b2.0, c3 expected later has to come from the enumeration
// and not from the order of writing.
const char* const kSubkeys[] = {"b2.0", "A1", "c3"};
// The longest name Windows lets a key have, and one that no 260-character buffer could hold.
const std::string kLongestName(255, 'k');
const std::string kTooLongName(260, 'm');

// The literal is in two pieces because "\04" would be read as a single octal escape. The length 6
// keeps the zero bytes, at the first of which a plain C string would end.
const std::string kText(
    "6\0"
    "4\0\0\0",
    6);  // "64" in UTF-16LE with its terminator

class RegistrySearchContract : public ::testing::Test {
 protected:
  void SetUp() override { Clean(); }
  void TearDown() override { Clean(); }
  // Windows does not delete a key by this kind of call while it has subkeys, so the parent comes
  // after its children. Results are ignored, since a test makes only some of these keys.
  void Clean() {
    for (const char* name : kSubkeys) {
      registry.DeleteKeyA(kRoot, std::string("Software\\PrereqContractEnum\\") + name);
    }
    // The name that is too long is included in case a registry accepts it after all. Both names
    // are plain ASCII, so widening them character by character is enough.
    for (const std::string& name : {kLongestName, kTooLongName}) {
      world.DeleteRegistryKey(kRoot, Text(kKey) + u"\\" + Text(name.begin(), name.end()));
    }
    registry.DeleteKeyA(kRoot, "Software\\PrereqContractEnum");
    // This key lies in the 64-bit view, which a deletion that names no view would not reach from a
    // 32-bit program.
    world.DeleteRegistryKey64(RegistryRoot::LocalMachine, u"Software\\PrereqContractView");
    registry.DeleteKeyA(RegistryRoot::LocalMachine, "Software\\PrereqContractPlain");
    registry.DeleteKeyA(RegistryRoot::CurrentUser, "Software\\PrereqContractPlain");
  }
  // Tells only whether the key opens: the returned handle is a temporary that goes at the end of
  // the statement, and the error code is dropped.
  bool Opens(RegistryRoot root, TextView key, uint32_t access) {
    uint32_t error = 0;
    return registry.OpenKeyEx(root, key, access, &error) != nullptr;
  }

  // Has to stand before registry, whose initialiser uses it, because members are initialised in
  // the order of their declaration.
  World& world = CurrentWorld();
  Registry& registry = world.Get().registry;
};

TEST_F(RegistrySearchContract, SubkeysAreListedByNameWithoutRegardToCase) {
  for (const char* name : kSubkeys) {
    world.WriteRegistryValue(kRoot, Text(kKey) + u"\\" + Text(name, name + std::strlen(name)), u"v",
                             win::kRegSz, kText);
  }
  world.WriteRegistryValue(kRoot, Text(kKey) + u"\\A1\\Deeper", u"v", win::kRegSz, kText);
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> key = registry.OpenKeyEx(kRoot, kKey, win::kKeyRead, &error);
  ASSERT_TRUE(key);
  Text name;
  std::vector<Text> names;
  uint32_t rc = 0;
  // rc keeps the code that ended the loop. Indexes 0 to 2 deliver the names and index 3 the end;
  // the bound of 10 stops the loop if a registry never reports an end.
  for (uint32_t i = 0; (rc = key->EnumKey(i, &name)) == 0 && i < 10; ++i) names.push_back(name);
  EXPECT_EQ(names, (std::vector<Text>{u"A1", u"b2.0", u"c3"})) << "only the direct subkeys";
  EXPECT_EQ(rc, win::kErrorNoMoreItems);
  name = u"untouched";
  EXPECT_EQ(key->EnumKey(3, &name), win::kErrorNoMoreItems);
  EXPECT_EQ(name, u"untouched");
  key.reset();
  // Clean does not know this key, and while it existed neither A1 nor the parent key could be
  // deleted.
  registry.DeleteKeyA(kRoot, "Software\\PrereqContractEnum\\A1\\Deeper");
}

// The enumeration's buffer of 260 characters holds every name a key can have: the longest comes
// whole, and a name of 260 characters is refused when the key is made, so no subkey ever ends
// the enumeration that way.
TEST_F(RegistrySearchContract, TheLongestSubkeyNameFitsTheEnumerationBuffer) {
  const Text longest(kLongestName.begin(), kLongestName.end());
  ASSERT_EQ(world.CreateRegistryKey(kRoot, Text(kKey) + u"\\" + longest), 0u);
  EXPECT_EQ(world.CreateRegistryKey(
                kRoot, Text(kKey) + u"\\" + Text(kTooLongName.begin(), kTooLongName.end())),
            win::kErrorInvalidParameter);
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> key = registry.OpenKeyEx(kRoot, kKey, win::kKeyRead, &error);
  ASSERT_TRUE(key);
  std::vector<Text> names;
  AppendSubkeyNames(*key, names);
  // A single name also shows that the refused creation left no key behind.
  EXPECT_EQ(names, std::vector<Text>{longest});
}

TEST_F(RegistrySearchContract, AValueOfThe64BitViewIsSeenOnlyThroughIt) {
  // On Windows, writing below HKEY_LOCAL_MACHINE\Software needs administrator rights, so this test
  // depends on how it is started.
  world.WriteRegistryValue64(RegistryRoot::LocalMachine, u"Software\\PrereqContractView", u"V",
                             win::kRegSz, kText);
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> key =
      registry.OpenKeyEx(RegistryRoot::LocalMachine, u"Software\\PrereqContractView",
                         win::kKeyRead | win::kKeyWow6464Key, &error);
  ASSERT_TRUE(key);
  EXPECT_EQ(error, 0u);
  std::vector<Text> found;
  EXPECT_TRUE(AppendValueData(*key, u"V", found));
  EXPECT_EQ(found, (std::vector<Text>{u"64"}));
  key.reset();
  // The same path without the 64-bit flag. error was 0 after the first open, so the code checked
  // next comes from this failure.
  EXPECT_FALSE(registry.OpenKeyEx(RegistryRoot::LocalMachine, u"Software\\PrereqContractView",
                                  win::kKeyRead, &error));
  EXPECT_EQ(error, win::kErrorFileNotFound);
  EXPECT_FALSE(
      registry.OpenKey(RegistryRoot::LocalMachine, u"Software\\PrereqContractView", &error));

  OsFacts facts(world.Get().systemInfo);
  // The last argument picks the view: true finds the key in the 64-bit one, false looks where a
  // 32-bit program looks by default and finds nothing.
  EXPECT_TRUE(OpenRegistryKey(registry, facts, u"HKLM\\Software\\PrereqContractView", true));
  EXPECT_FALSE(OpenRegistryKey(registry, facts, u"HKLM\\Software\\PrereqContractView", false));
}

// A 32-bit program that names no view writes HKLM\Software into the 32-bit view, which the 64-bit
// view shows as Software\Wow6432Node; HKCU\Software is one key for both views.
TEST_F(RegistrySearchContract, AKeyWrittenWithoutAViewIsSeenInTheViewsWindowsPutsItIn) {
  for (RegistryRoot root : {RegistryRoot::LocalMachine, RegistryRoot::CurrentUser}) {
    world.WriteRegistryValue(root, u"Software\\PrereqContractPlain", u"V", win::kRegSz, kText);
  }
  const uint32_t view64 = win::kKeyRead | win::kKeyWow6464Key;
  EXPECT_TRUE(Opens(RegistryRoot::LocalMachine, u"Software\\PrereqContractPlain", win::kKeyRead));
  EXPECT_TRUE(Opens(RegistryRoot::CurrentUser, u"Software\\PrereqContractPlain", view64));
  OsFacts facts(world.Get().systemInfo);
  ASSERT_TRUE(facts.IsWow64()) << "the views differ on 64-bit Windows only";
  EXPECT_FALSE(Opens(RegistryRoot::LocalMachine, u"Software\\PrereqContractPlain", view64));
  EXPECT_TRUE(
      Opens(RegistryRoot::LocalMachine, u"Software\\Wow6432Node\\PrereqContractPlain", view64));
  // The mirror image of the test before: this key lies in the 32-bit view, so false finds it and
  // true does not.
  EXPECT_TRUE(OpenRegistryKey(registry, facts, u"HKLM\\Software\\PrereqContractPlain", false));
  EXPECT_FALSE(OpenRegistryKey(registry, facts, u"HKLM\\Software\\PrereqContractPlain", true));
}

}  // namespace
}  // namespace prereq::contract
