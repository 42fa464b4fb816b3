// What the wide registry calls of detection do; the fake must behave the same way.
#include <gtest/gtest.h>

#include <string>

#include "base/registry_text.h"
#include "contract/world.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

// Stores values of known type and bytes under one key and reads them back at three levels:
// QueryValue on an open key, ReadRegistryText, which turns a value into text, and
// ReadRegistryReference, which takes root, key and value name in one string. Types, sizes and
// error codes are checked at the first level, the resulting text at the other two. One deletion
// before and after each test is enough to clean up, because the tests put values but no subkeys
// into the key.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr const char16_t* kKey = u"Software\\PrereqContractValues";
// The narrow spelling of kKey, needed because the deletion is a narrow call; the two have to stay
// the same path.
constexpr const char* kNarrowKey = "Software\\PrereqContractValues";

// REG_SZ data: the text and its terminating NUL.
std::string Utf16(TextView text) { return testing::Utf16Bytes(text) + std::string(2, '\0'); }

class RegistryValuesContract : public ::testing::Test {
 protected:
  void SetUp() override { registry.DeleteKeyA(kRoot, kNarrowKey); }
  void TearDown() override { registry.DeleteKeyA(kRoot, kNarrowKey); }

  // error starts at 99 so that the 0 must have been written by the call. The expectations do not
  // stop the test, so callers assert the returned key before they use it.
  std::unique_ptr<RegistryKey> Open() {
    uint32_t error = 99;
    std::unique_ptr<RegistryKey> key = registry.OpenKey(kRoot, kKey, &error);
    EXPECT_TRUE(key);
    EXPECT_EQ(error, 0u);
    return key;
  }

  World& world = CurrentWorld();
  Registry& registry = world.Get().registry;
};

TEST_F(RegistryValuesContract, WrittenValuesReadBackAsText) {
  // The end differs from the filling, so a text cut short anywhere before its 303rd character
  // would not compare equal.
  const Text longText = Text(300, u'L') + u"end";
  world.WriteRegistryValue(kRoot, kKey, u"Text", win::kRegSz, Utf16(u"C:\\Maker\\"));
  world.WriteRegistryValue(kRoot, kKey, u"Long", win::kRegSz, Utf16(longText));
  // A REG_DWORD is stored low byte first, so these four bytes are the number 1, which is read back
  // as decimal text.
  world.WriteRegistryValue(kRoot, kKey, u"One", win::kRegDword, std::string("\x01\0\0\0", 4));
  world.WriteRegistryValue(kRoot, kKey, u"Expand", win::kRegExpandSz, Utf16(u"%TEMP%"));
  world.WriteRegistryValue(kRoot, kKey, u"", win::kRegSz, Utf16(u"default"));
  std::unique_ptr<RegistryKey> key = Open();
  ASSERT_TRUE(key);
  Text text;
  ASSERT_TRUE(ReadRegistryText(*key, u"Text", &text));
  EXPECT_EQ(text, u"C:\\Maker\\");
  ASSERT_TRUE(ReadRegistryText(*key, u"text", &text)) << "value names ignore case";
  EXPECT_EQ(text, u"C:\\Maker\\");
  ASSERT_TRUE(ReadRegistryText(*key, u"Long", &text));
  EXPECT_EQ(text, longText);
  ASSERT_TRUE(ReadRegistryText(*key, u"One", &text));
  EXPECT_EQ(text, u"1");
  ASSERT_TRUE(ReadRegistryText(*key, u"", &text));
  EXPECT_EQ(text, u"default");
  // The value exists, but its type makes the read fail: a REG_EXPAND_SZ is neither expanded nor
  // handed over as it stands.
  EXPECT_FALSE(ReadRegistryText(*key, u"Expand", &text));
  EXPECT_FALSE(ReadRegistryText(*key, u"Missing", &text));
}

TEST_F(RegistryValuesContract, QueryReportsTypeAndTheSizeItNeeds) {
  world.WriteRegistryValue(kRoot, kKey, u"Bytes", win::kRegBinary, std::string(10, '\x5A'));
  std::unique_ptr<RegistryKey> key = Open();
  ASSERT_TRUE(key);
  uint32_t type = 0;
  uint32_t size = 0;
  EXPECT_EQ(key->QueryValue(u"Bytes", &type, nullptr, &size), 0u) << "no buffer: the size";
  EXPECT_EQ(type, win::kRegBinary);
  EXPECT_EQ(size, 10u);
  char small[4];
  // size carries the room in and the need out: 4 goes in and 10 comes back, so a caller can make a
  // larger buffer and ask again. type is cleared to show that it is filled even when the data does
  // not fit.
  size = sizeof small;
  type = 0;
  EXPECT_EQ(key->QueryValue(u"Bytes", &type, small, &size), win::kErrorMoreData);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(type, win::kRegBinary);
  char room[32] = {};
  size = sizeof room;
  EXPECT_EQ(key->QueryValue(u"Bytes", &type, room, &size), 0u);
  EXPECT_EQ(size, 10u);
  EXPECT_EQ(std::string(room, size), std::string(10, '\x5A'));

  // 77 and the full buffer size are markers: a query for a missing value must leave both as they
  // were.
  type = 77;
  size = sizeof room;
  EXPECT_EQ(key->QueryValue(u"Missing", &type, room, &size), win::kErrorFileNotFound);
  EXPECT_EQ(type, 77u);
  EXPECT_EQ(size, sizeof room);
}

TEST_F(RegistryValuesContract, KeysOpenWithoutRegardToCaseAndMissingOnesReport2) {
  world.WriteRegistryValue(kRoot, kKey, u"V", win::kRegSz, Utf16(u"x"));
  uint32_t error = 99;
  EXPECT_TRUE(registry.OpenKey(kRoot, u"software\\prereqcontractvalues", &error));
  EXPECT_EQ(error, 0u);
  EXPECT_FALSE(registry.OpenKey(kRoot, u"Software\\PrereqContractValues\\None", &error));
  EXPECT_EQ(error, win::kErrorFileNotFound);
  EXPECT_TRUE(registry.OpenKey(kRoot, u"", &error)) << "an empty subkey is the root itself";
  EXPECT_EQ(error, 0u);
  // Software exists on any Windows, so the 64-bit view can be opened here without writing to it
  // first.
  EXPECT_TRUE(registry.OpenKeyEx(RegistryRoot::LocalMachine, u"Software",
                                 win::kKeyRead | win::kKeyWow6464Key, &error));
  EXPECT_EQ(error, 0u);
  EXPECT_FALSE(
      registry.OpenKeyEx(kRoot, u"Software\\PrereqContractValues\\None", win::kKeyRead, &error));
  EXPECT_EQ(error, win::kErrorFileNotFound);
}

TEST_F(RegistryValuesContract, AReferenceReadsTheValueBelowItsRoot) {
  world.WriteRegistryValue(kRoot, kKey, u"Dir", win::kRegSz, Utf16(u"D:\\Maker"));
  // Low byte first again: 0x2A is 42, and the reference delivers it in decimal.
  world.WriteRegistryValue(kRoot, kKey, u"Count", win::kRegDword, std::string("\x2A\0\0\0", 4));
  EXPECT_EQ(ReadRegistryReference(registry, u"HKCU\\Software\\PrereqContractValues\\Dir"),
            u"D:\\Maker");
  EXPECT_EQ(ReadRegistryReference(registry, u"HKCU\\Software\\PrereqContractValues\\Count"), u"42");
  // There is no error code at this level; a value that is not there gives an empty text.
  EXPECT_EQ(ReadRegistryReference(registry, u"HKCU\\Software\\PrereqContractValues\\None"), u"");
  // Root names are compared with regard to case, unlike the names of keys and values, so hkcu is
  // not HKCU and the path is looked for where it does not exist.
  EXPECT_EQ(ReadRegistryReference(registry, u"hkcu\\Software\\PrereqContractValues\\Dir"), u"")
      << "an unknown root means HKEY_USERS";
}

}  // namespace
}  // namespace prereq::contract
