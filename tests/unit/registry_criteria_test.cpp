/*
 * Checks the pieces from which a registry condition is decided: comparing a value with an operator
 * and operand, splitting a path into key and value name, opening the key in the right view, and
 * listing its subkeys or reading its data. The comparison and the split work on plain text. The
 * other tests run against a fake registry that records access masks, open requests and offered
 * buffer sizes, so they can check how the registry was asked as well as the answer.
 */
#include "detect/registry_criteria.h"

#include <gtest/gtest.h>

#include "fakes/fake_registry.h"
#include "fakes/fake_system_info.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// The first letter of ref picks the operator and the rest is its operand, so "G100" on "200" asks
// whether 200 > 100. The 20-digit rows exceed 64 bits, so numbers cannot be compared through a
// 64-bit integer. Leading zeros carry no weight: "0200" still beats 100. A blank or a sign makes a
// number invalid, and then the comparison does not hold.
TEST(ValueComparisonTest, EveryOperatorLetter) {
  const struct {
    const char16_t* ref;
    const char16_t* value;
    bool holds;
  } cases[] = {
      {u"C", u"anything", true},  // an empty operand is always contained
      {u"C2.0", u"v2.0.50727", true},
      {u"C2.1", u"v2.0.50727", false},
      {u"Cv2", u"V2.0", false},  // case-sensitive
      {u"Dabc", u"abd", true},
      {u"Dabc", u"abc", false},
      {u"E.dll", u"x.dll", true},
      {u"E.dll", u"x.DLL", false},
      {u"Elonger than the value", u"value", false},
      {u"G100", u"200", true},
      {u"G100", u"100", false},
      {u"G100", u"99", false},
      {u"G100", u"2a", false},  // not all digits
      {u"G-1", u"5", false},
      {u"G", u"5", true},   // an empty operand counts as digits: 5 > 0
      {u"G5", u"", false},  // an empty value reads as 0
      {u"G100", u"0200", true},
      {u"G2147483647", u"4294967295", true},  // a REG_DWORD above 2^31 compares by its value
      {u"G99999999999999999999", u"100000000000000000000", true},
      {u"L100", u"99", true},
      {u"L100", u"100", false},
      {u"L100", u" 99", false},
      {u"L5", u"", true},
      {u"Mabc", u"abc", true},
      {u"Mabc", u"abcd", false},
      {u"M", u"", true},
      {u"SC:\\Program", u"C:\\Program Files", true},
      {u"SC:\\program", u"C:\\Program Files", false},
      {u"Slonger", u"long", false},
      {u"Xabc", u"xyz", true},
      {u"Xabc", u"zabcz", false},
      {u"g100", u"200", false},  // lower case: no operator
      {u"m200", u"200", false},
      {u"Q200", u"200", false},
      {u"", u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ValueComparisonHolds(c.ref, c.value), c.holds)
        << Narrow(c.ref) << " on " << Narrow(c.value);
  }
}

TEST(SplitValuePathTest, AtTheLastBackslash) {
  Text key, name;
  SplitValuePath(u"HKLM\\Software\\Maker\\Version", &key, &name);
  EXPECT_EQ(key, u"HKLM\\Software\\Maker");
  EXPECT_EQ(name, u"Version");
  // key and name still hold the results of the call before, so the empty name expected here also
  // shows that the old "Version" is overwritten.
  SplitValuePath(u"HKLM\\Software\\Maker\\", &key, &name);
  EXPECT_EQ(key, u"HKLM\\Software\\Maker");
  EXPECT_EQ(name, u"") << "the default value";
  SplitValuePath(u"HKLM\\Value", &key, &name);
  EXPECT_EQ(key, u"HKLM") << "a key path without a backslash, which never opens";
  SplitValuePath(u"NoBackslash", &key, &name);
  EXPECT_EQ(key, u"NoBackslash");
  EXPECT_EQ(name, u"");
}

// Each test gets fresh fakes. A FakeSystemInfo left as constructed acts as 64-bit Windows, which
// the tests of the 64-bit view rely on.
class OpenRegistryKeyTest : public ::testing::Test {
 protected:
  fake::FakeRegistry registry;
  fake::FakeSystemInfo system;
};

TEST_F(OpenRegistryKeyTest, TheViewFlagOnlyFor64BitWindowsAndOnlyWhenAsked) {
  const struct {
    uint32_t versionWord;
    bool wow64;
    bool use64;
    uint32_t access;
  } cases[] = {
      {0x1DB10106u, true, true, win::kKeyRead | win::kKeyWow6464Key},
      {0x1DB10106u, true, false, win::kKeyRead},
      {0x1DB10106u, false, true, win::kKeyRead},  // 32-bit Windows
      {0xC0000A04u, false, true, win::kKeyRead},  // Windows 9x
  };
  for (const auto& c : cases) {
    // Local fakes keep one row's version and WOW64 setting from reaching the next, and lastAccess
    // then belongs to this row's open alone.
    fake::FakeRegistry reg;
    fake::FakeSystemInfo sys;
    sys.SetVersionWord(c.versionWord);
    sys.SetWow64(c.wow64);
    OsFacts facts(sys);
    // The key has to exist in both views so that the open succeeds in each row and the access mask
    // is the one thing that differs.
    reg.AddKey(RegistryRoot::LocalMachine, u"Software\\Maker");  // in both views
    reg.SetOnlyIn64BitView(RegistryRoot::LocalMachine, u"Software\\Maker");
    EXPECT_TRUE(OpenRegistryKey(reg, facts, u"HKLM\\Software\\Maker", c.use64));
    EXPECT_EQ(reg.lastAccess, c.access) << std::hex << c.versionWord << " " << c.use64;
  }
}

TEST_F(OpenRegistryKeyTest, AKeyOfThe64BitViewOpensOnlyWithTheFlag) {
  registry.SetOnlyIn64BitView(RegistryRoot::LocalMachine, u"Software\\Maker64");
  OsFacts on64(system);
  EXPECT_TRUE(OpenRegistryKey(registry, on64, u"HKLM\\Software\\Maker64", true));
  // Without the flag the open goes to the ordinary view, where this key does not exist. On 32-bit
  // Windows below, the request for the 64-bit view is dropped, so the same key stays out of reach
  // even with true.
  EXPECT_FALSE(OpenRegistryKey(registry, on64, u"HKLM\\Software\\Maker64", false));

  fake::FakeSystemInfo system32;
  system32.SetWow64(false);
  system32.SetVersionWord(0x1DB10106u);
  OsFacts on32(system32);
  EXPECT_FALSE(OpenRegistryKey(registry, on32, u"HKLM\\Software\\Maker64", true));
  EXPECT_EQ(registry.openKeys, 0) << "every key opened was closed";
}

TEST_F(OpenRegistryKeyTest, RootBeforeTheFirstBackslashAndNoBackslashNeverOpens) {
  OsFacts facts(system);
  registry.AddKey(RegistryRoot::Users, u"Software\\Maker");
  registry.AddKey(RegistryRoot::CurrentConfig, u"System");
  EXPECT_TRUE(OpenRegistryKey(registry, facts, u"hklm\\Software\\Maker", false))
      << "an unknown root names HKEY_USERS";
  EXPECT_TRUE(OpenRegistryKey(registry, facts, u"HKCC\\System", false));
  // The same path is missing under HKLM, which shows that the lower-case "hklm" above really went
  // to HKEY_USERS and was not matched without regard to case.
  EXPECT_FALSE(OpenRegistryKey(registry, facts, u"HKLM\\Software\\Maker", false));
  EXPECT_TRUE(OpenRegistryKey(registry, facts, u"HKLM\\", false)) << "the root itself";
  // Clearing the record leaves only the next two calls in it: a path without a backslash must be
  // refused before the registry is asked at all.
  registry.openRequests.clear();
  EXPECT_FALSE(OpenRegistryKey(registry, facts, u"HKLM", false));
  EXPECT_FALSE(OpenRegistryKey(registry, facts, u"", false));
  EXPECT_TRUE(registry.openRequests.empty());
}

TEST_F(OpenRegistryKeyTest, SubkeyNamesInEnumerationOrderAsWritten) {
  OsFacts facts(system);
  const RegistryRoot lm = RegistryRoot::LocalMachine;
  registry.AddKey(lm, u"Software\\Runtime\\v4\\Full");
  registry.AddKey(lm, u"Software\\Runtime\\v2.0.50727");
  registry.AddKey(lm, u"Software\\Runtime\\V1.1.4322");
  registry.SetOnlyIn64BitView(lm, u"Software\\Runtime\\v5");
  std::unique_ptr<RegistryKey> key =
      OpenRegistryKey(registry, facts, u"HKLM\\Software\\Runtime", false);
  ASSERT_TRUE(key);
  // The entry already in the list must survive, because names are appended and the caller's
  // earlier results stay in place.
  std::vector<Text> names{u"before"};
  AppendSubkeyNames(*key, names);
  // The keys were added as v4, v2, V1 but come back in the registry's enumeration order. Only
  // direct children count, so v4\Full contributes v4 and nothing more.
  EXPECT_EQ(names, (std::vector<Text>{u"before", u"V1.1.4322", u"v2.0.50727", u"v4"}));
  key = OpenRegistryKey(registry, facts, u"HKLM\\Software\\Runtime", true);
  ASSERT_TRUE(key);
  names.clear();
  AppendSubkeyNames(*key, names);
  EXPECT_EQ(names, std::vector<Text>{u"v5"}) << "the 64-bit view holds its own keys only";
}

// A key whose enumeration answers with the codes given, one per index.
class ScriptedKey final : public RegistryKey {
 public:
  explicit ScriptedKey(std::vector<std::pair<uint32_t, Text>> answers)
      : answers_(std::move(answers)) {}
  uint32_t QueryValue(TextView, uint32_t*, void*, uint32_t*) override {
    return win::kErrorFileNotFound;
  }
  uint32_t SetValue(TextView, uint32_t, const void*, uint32_t) override {
    return win::kErrorAccessDenied;
  }
  // Past the end of the script it answers "no more items", so a caller that counts up until an
  // error always stops. The name is written on success only, leaving the caller's text alone on an
  // error.
  uint32_t EnumKey(uint32_t index, Text* name) override {
    if (index >= answers_.size()) return win::kErrorNoMoreItems;
    if (answers_[index].first == win::kErrorSuccess) *name = answers_[index].second;
    return answers_[index].first;
  }

 private:
  std::vector<std::pair<uint32_t, Text>> answers_;
};

TEST(SubkeyEnumerationTest, ANameTheBufferCannotHoldEndsTheEnumeration) {
  // RegEnumKeyExW answers 234 for a name of 260 characters or more in a buffer of 260.
  ScriptedKey key(
      {{win::kErrorSuccess, u"v1.0"}, {win::kErrorMoreData, u""}, {win::kErrorSuccess, u"v3.0"}});
  std::vector<Text> names;
  AppendSubkeyNames(key, names);
  // v3.0 sits behind the failing index 1. It would show up only if the loop skipped that index and
  // went on, instead of stopping at the first answer that is not a success.
  EXPECT_EQ(names, (std::vector<Text>{u"v1.0"}));
}

// The raw bytes are taken as little-endian UTF-16 up to the first NUL, or to the end of the data
// if there is none. An odd last byte is kept with a zero high byte: 41 42 43 becomes 0x4241 and
// 0x0043.
TEST_F(OpenRegistryKeyTest, ValueDataIsTakenAsTextWhateverItsType) {
  const RegistryRoot cu = RegistryRoot::CurrentUser;
  registry.SetString(cu, u"K", u"Text", u"4.0.30319");
  registry.SetDword(cu, u"K", u"Dword", 200);
  registry.AddValue(cu, u"K", u"Empty", win::kRegSz, "");
  registry.AddValue(cu, u"K", u"Multi", win::kRegMultiSz, std::string("a\0\0\0b\0\0\0\0\0", 10));
  registry.AddValue(cu, u"K", u"Odd", win::kRegBinary, "ABC");
  // The literal is split before the 2 because "\0" followed directly by a digit would be read as
  // one longer octal escape, and the six bytes would no longer spell 1.2.
  registry.AddValue(cu, u"K", u"Unterminated", win::kRegSz,
                    std::string("1\0.\0"
                                "2\0",
                                6));
  OsFacts facts(system);
  std::unique_ptr<RegistryKey> key = OpenRegistryKey(registry, facts, u"HKCU\\K", false);
  ASSERT_TRUE(key);
  const struct {
    const char16_t* name;
    bool read;
    Text text;
  } cases[] = {
      {u"Text", true, u"4.0.30319"},
      {u"Dword", true, Text(1, char16_t{0x00C8})},  // the bytes C8 00, not "200"
      {u"Empty", true, u""},
      {u"Multi", true, u"a"},
      {u"Odd", true, Text{char16_t{0x4241}, u'C'}},
      {u"Unterminated", true, u"1.2"},
      {u"Missing", false, u""},
  };
  for (const auto& c : cases) {
    std::vector<Text> found;
    EXPECT_EQ(AppendValueData(*key, c.name, found), c.read) << Narrow(c.name);
    EXPECT_EQ(found, c.read ? std::vector<Text>{c.text} : std::vector<Text>{}) << Narrow(c.name);
  }
  // The loop above has filled the record. After clearing, one read of "4.0.30319" must give
  // exactly two queries, the second with (9 + 1) * 2 = 20 bytes, terminator included.
  registry.offeredSizes.clear();
  std::vector<Text> found;
  AppendValueData(*key, u"Text", found);
  EXPECT_EQ(registry.offeredSizes, (std::vector<uint32_t>{0, 20}))
      << "first without a buffer, then with the size that query reported";
  // A refused query has to look like a missing value to the caller: false, and nothing appended.
  registry.FailQuery(cu, u"K", u"Text", win::kErrorAccessDenied);
  found.clear();
  EXPECT_FALSE(AppendValueData(*key, u"Text", found));
  EXPECT_TRUE(found.empty());
}

TEST_F(OpenRegistryKeyTest, AValueExistsWhenItCanBeQueried) {
  // Both values carry no text, so existence must follow from the query's result and not from what
  // the data holds.
  registry.SetString(RegistryRoot::CurrentUser, u"K", u"V", u"");
  registry.AddValue(RegistryRoot::CurrentUser, u"K", u"", win::kRegBinary, "");
  OsFacts facts(system);
  std::unique_ptr<RegistryKey> key = OpenRegistryKey(registry, facts, u"HKCU\\K", false);
  ASSERT_TRUE(key);
  EXPECT_TRUE(ValueExists(*key, u"V"));
  EXPECT_TRUE(ValueExists(*key, u"")) << "the default value";
  EXPECT_FALSE(ValueExists(*key, u"W"));
  EXPECT_EQ(registry.offeredSizes, (std::vector<uint32_t>{0, 0, 0})) << "never with a buffer";
}

}  // namespace
}  // namespace prereq
