/*
 * Checks reading registry values as text, from a reference such as HKLM\key\value down to the
 * bytes of the value. A reference is split into root, key path and value name; the key is opened,
 * and the value is queried with a buffer that grows on demand. The tests take these steps one by
 * one and finally together through ReadRegistryReference. Besides the text they check the offered
 * buffer sizes and the count of open keys, so the way a value is read is fixed here too.
 */
#include "base/registry_text.h"

#include <gtest/gtest.h>

#include <vector>

#include "fakes/fake_registry.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// The four short names match exactly, in upper case. Other text before the first backslash, even
// none, means HKEY_USERS, while text without a backslash names no root at all.
TEST(ParseRegistryRootTest, NamesTheRootBeforeTheFirstBackslash) {
  const struct {
    const char16_t* text;
    std::optional<RegistryRoot> root;
  } cases[] = {
      {u"HKLM\\Software", RegistryRoot::LocalMachine},
      {u"HKCU\\", RegistryRoot::CurrentUser},
      {u"HKCR\\a\\b", RegistryRoot::ClassesRoot},
      {u"HKCC\\System\\x", RegistryRoot::CurrentConfig},
      {u"hklm\\Software", RegistryRoot::Users},
      {u"HKEY_LOCAL_MACHINE\\Software", RegistryRoot::Users},
      {u"HKLMX\\Software", RegistryRoot::Users},
      {u"\\Software", RegistryRoot::Users},
      {u"HKLM", std::nullopt},
      {u"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseRegistryRoot(c.text), c.root) << Narrow(c.text);
}

// With a single backslash the first is also the last, so the key path is empty and the value
// belongs to the root itself. An unknown root is not kept in the key path: S-1-5-18\Env\Path looks
// for Env directly below HKEY_USERS.
TEST(SplitRegistryReferenceTest, KeyPathLiesBetweenFirstAndLastBackslash) {
  const struct {
    const char16_t* text;
    RegistryRoot root;
    const char16_t* keyPath;
    const char16_t* valueName;
  } cases[] = {
      {u"HKLM\\Software\\Maker\\Product\\Dir", RegistryRoot::LocalMachine,
       u"Software\\Maker\\Product", u"Dir"},
      {u"HKCU\\Value", RegistryRoot::CurrentUser, u"", u"Value"},
      {u"HKCU\\Key\\", RegistryRoot::CurrentUser, u"Key", u""},
      {u"HKCR\\", RegistryRoot::ClassesRoot, u"", u""},
      {u"S-1-5-18\\Env\\Path", RegistryRoot::Users, u"Env", u"Path"},
  };
  for (const auto& c : cases) {
    RegistryReference reference;
    ASSERT_TRUE(SplitRegistryReference(c.text, &reference)) << Narrow(c.text);
    EXPECT_EQ(reference.root, c.root) << Narrow(c.text);
    EXPECT_EQ(reference.keyPath, c.keyPath) << Narrow(c.text);
    EXPECT_EQ(reference.valueName, c.valueName) << Narrow(c.text);
  }
  RegistryReference untouched;
  EXPECT_FALSE(SplitRegistryReference(u"HKLM", &untouched));
}

class ReadRegistryTextTest : public ::testing::Test {
 protected:
  static constexpr RegistryRoot kRoot = RegistryRoot::LocalMachine;
  static constexpr const char16_t* kKey = u"Software\\Maker";

  // Reads the value through a freshly opened key; "(not read)" when ReadRegistryText refuses.
  std::string Read(TextView name) {
    uint32_t error = 0;
    auto key = registry.OpenKey(kRoot, kKey, &error);
    if (key == nullptr) return "(no key)";
    // The marker text shows whether a refused read has written to its output; a failure must leave
    // the caller's text as it was.
    Text text = u"untouched";
    if (!ReadRegistryText(*key, name, &text)) {
      EXPECT_EQ(text, u"untouched");
      return "(not read)";
    }
    return Narrow(text);
  }

  // Gives the little-endian bytes without a terminator, so each test decides for itself how many
  // NUL bytes follow, if any.
  static std::string Utf16(TextView text) {
    std::string bytes;
    for (char16_t c : text) {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
  }

  fake::FakeRegistry registry;
};

// Text ends at the first NUL or at the end of the data, and a left-over odd byte is dropped: five
// bytes holding x, y and "z" give "xy". Numbers are written as unsigned decimals, so 0xFFFFFFFF
// reads 4294967295 and not -1. Expandable, binary and multi-string values are refused rather than
// converted.
TEST_F(ReadRegistryTextTest, TextsAndNumbersAreReadOtherTypesAreNot) {
  registry.SetString(kRoot, kKey, u"Text", u"C:\\Program Files\\Maker");
  registry.SetString(kRoot, kKey, u"Empty", u"");
  registry.AddValue(kRoot, kKey, u"NoBytes", win::kRegSz, "");
  registry.AddValue(kRoot, kKey, u"TwoTexts", win::kRegSz,
                    Utf16(u"ab") + std::string(2, '\0') + Utf16(u"cd") + std::string(2, '\0'));
  registry.AddValue(kRoot, kKey, u"Unterminated", win::kRegSz, Utf16(u"xyz"));
  registry.AddValue(kRoot, kKey, u"OddBytes", win::kRegSz, Utf16(u"xy") + "z");
  registry.SetDword(kRoot, kKey, u"One", 1);
  registry.SetDword(kRoot, kKey, u"Max", 0xFFFFFFFFu);
  // One byte is stored where a number has four; the bytes that are not there count as zero, which
  // gives 7.
  registry.AddValue(kRoot, kKey, u"ShortDword", win::kRegDword, "\x07");
  registry.AddValue(kRoot, kKey, u"Expand", win::kRegExpandSz,
                    Utf16(u"%TEMP%") + std::string(2, '\0'));
  registry.AddValue(kRoot, kKey, u"Binary", win::kRegBinary, "\x01\x02");
  registry.AddValue(kRoot, kKey, u"Multi", win::kRegMultiSz, Utf16(u"a") + std::string(4, '\0'));
  registry.SetString(kRoot, kKey, u"", u"default");

  const struct {
    const char16_t* name;
    const char* text;
  } cases[] = {
      {u"Text", "C:\\Program Files\\Maker"},
      {u"text", "C:\\Program Files\\Maker"},
      {u"Empty", ""},
      {u"NoBytes", ""},
      {u"TwoTexts", "ab"},
      {u"Unterminated", "xyz"},
      {u"OddBytes", "xy"},
      {u"One", "1"},
      {u"Max", "4294967295"},
      {u"ShortDword", "7"},
      {u"Expand", "(not read)"},
      {u"Binary", "(not read)"},
      {u"Multi", "(not read)"},
      {u"", "default"},
      {u"Missing", "(not read)"},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.name), c.text) << Narrow(c.name);
}

TEST_F(ReadRegistryTextTest, ALongValueIsAskedForAgainWithTheReportedSizePlusOne) {
  const Text long300(300, u'w');
  registry.SetString(kRoot, kKey, u"Long", long300);
  registry.SetString(kRoot, kKey, u"Fits", Text(99, u'f'));  // 198 bytes and the NUL: 200
  EXPECT_EQ(Read(u"Long"), Narrow(long300));
  // 300 characters and the NUL take 602 bytes, which do not fit the first 200. The second query
  // offers the reported 602 plus one.
  EXPECT_EQ(registry.offeredSizes, (std::vector<uint32_t>{200, 603}));
  registry.offeredSizes.clear();
  EXPECT_EQ(Read(u"Fits"), std::string(99, 'f'));
  // A value that fills the buffer to the last byte counts as read, so no second query follows.
  EXPECT_EQ(registry.offeredSizes, (std::vector<uint32_t>{200}));
}

// A value that grows while it is read: more room is asked for until it fits.
class GrowingKey final : public RegistryKey {
 public:
  std::vector<uint32_t> offered;
  uint32_t QueryValue(TextView, uint32_t* type, void* data, uint32_t* size) override {
    // The size has to be recorded before it is overwritten below with the size needed.
    offered.push_back(*size);
    *type = win::kRegDword;
    // The value asks for 300 bytes, then 500, then 4. Against offers of 200, 301 and 501 that
    // means two refusals and a success on the third query.
    const uint32_t needed = offered.size() == 1 ? 300 : offered.size() == 2 ? 500 : 4;
    if (*size < needed) {
      *size = needed;
      return win::kErrorMoreData;
    }
    // Only the lowest byte is written although four are reported, so the expected 42 also requires
    // the other three bytes of the caller's buffer to be zero.
    static_cast<uint8_t*>(data)[0] = 42;
    *size = 4;
    return win::kErrorSuccess;
  }
  uint32_t EnumKey(uint32_t, Text*) override { return win::kErrorFileNotFound; }
  uint32_t SetValue(TextView, uint32_t, const void*, uint32_t) override {
    return win::kErrorAccessDenied;
  }
};

TEST(ReadRegistryTextGrowthTest, RetriesAsLongAsMoreRoomIsAskedFor) {
  GrowingKey key;
  Text text;
  ASSERT_TRUE(ReadRegistryText(key, u"v", &text));
  EXPECT_EQ(text, u"42");
  EXPECT_EQ(key.offered, (std::vector<uint32_t>{200, 301, 501}));
}

TEST_F(ReadRegistryTextTest, AFailedQueryIsNotRead) {
  registry.SetString(kRoot, kKey, u"Denied", u"x");
  registry.FailQuery(kRoot, kKey, u"Denied", win::kErrorAccessDenied);
  // The injected failure lasts for one query. Had the reader tried again after this error, the
  // first Read would already return "x"; only a call for more room leads to another query.
  EXPECT_EQ(Read(u"Denied"), "(not read)");
  EXPECT_EQ(Read(u"Denied"), "x") << "only the one query fails";
}

TEST(ReadRegistryReferenceTest, OpensTheKeyPathBelowTheRootAndClosesIt) {
  fake::FakeRegistry registry;
  // The same path exists under two roots with different texts, so the result tells which root was
  // opened.
  registry.SetString(RegistryRoot::LocalMachine, u"Software\\Maker\\Product", u"Dir", u"lm");
  registry.SetString(RegistryRoot::Users, u"Software\\Maker\\Product", u"Dir", u"users");
  registry.SetString(RegistryRoot::CurrentUser, u"", u"AtRoot", u"cu");
  registry.SetDword(RegistryRoot::CurrentConfig, u"Key", u"", 5);

  const struct {
    const char16_t* reference;
    const char16_t* text;
  } cases[] = {
      {u"HKLM\\Software\\Maker\\Product\\Dir", u"lm"},
      {u"hklm\\Software\\Maker\\Product\\Dir", u"users"},
      {u"HKCU\\AtRoot", u"cu"},
      {u"HKCC\\Key\\", u"5"},
      {u"HKLM\\Software\\Maker\\Missing\\Dir", u""},
      {u"HKLM\\Software\\Maker\\Product\\Missing", u""},
      {u"HKLM", u""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReadRegistryReference(registry, c.reference), c.text) << Narrow(c.reference);
  }
  // The rows include a missing key, a missing value and a reference that cannot be split. None of
  // them may leave a key open.
  EXPECT_EQ(registry.openKeys, 0);

  registry.FailOpen(RegistryRoot::LocalMachine, u"Software\\Maker\\Product",
                    win::kErrorAccessDenied);
  EXPECT_EQ(ReadRegistryReference(registry, u"HKLM\\Software\\Maker\\Product\\Dir"), u"");
}

}  // namespace
}  // namespace prereq
