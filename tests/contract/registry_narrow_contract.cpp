// What the narrow registry calls of the resume store and the wide key creation of the Run key
// do; the fake must behave the same way.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "contract/world.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

// Writes values under one key of HKEY_CURRENT_USER through the narrow calls and checks the bytes,
// sizes and error codes that come back, then crosses to the wide calls to show that both work on
// the same data. The fixture empties and deletes the key before and after each test, so a test
// begins without the key and its first write makes it. Most texts are checked through Read, which
// folds data or error code into one string.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr const char* kKey = "Software\\PrereqContractNarrow";
// Has to name the same path as kKey: what the wide calls create here is cleaned up through kKey.
constexpr const char16_t* kWideKey = u"Software\\PrereqContractNarrow";

using testing::Utf16Bytes;

class RegistryNarrowContract : public ::testing::Test {
 protected:
  // Cleaning first as well as last lets a run start from nothing even when an earlier one was cut
  // short.
  void SetUp() override { Clear(); }
  void TearDown() override { Clear(); }
  void Clear() {
    std::vector<NarrowValue> values;
    if (registry.EnumValuesA(kRoot, kKey, &values) == 0) {
      // The values are listed in full before the first is deleted, so no deletion can shift an
      // enumeration that is still running. When the key is missing the listing fails and this is
      // skipped.
      for (const NarrowValue& value : values) registry.DeleteValueA(kRoot, kKey, value.name);
    }
    registry.DeleteKeyA(kRoot, kKey);
  }
  // A failed query comes back as text such as "error 2", so a failed comparison shows the code. On
  // success the stored terminator is part of the result, which is why the expectations append one.
  std::string Read(const std::string& name) {
    std::string data = "(unread)";
    const uint32_t rc = registry.QueryValueA(kRoot, kKey, name, &data);
    return rc == 0 ? data : "error " + std::to_string(rc);
  }

  Registry& registry = CurrentWorld().Get().registry;
};

TEST_F(RegistryNarrowContract, ATextGivenWithoutTerminatorIsStoredWithOne) {
  const std::string longText(400, 'L');
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "Ret", "-1073741819"), 0u) << "the key is made";
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "Long", longText), 0u);
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "", "default"), 0u);
  // Built from a count and a character, because a std::string made from the literal "\0" would be
  // empty.
  const std::string nul(1, '\0');
  EXPECT_EQ(Read("Ret"), "-1073741819" + nul);
  EXPECT_EQ(Read("RET"), "-1073741819" + nul) << "names ignore case";
  EXPECT_EQ(Read("Long"), longText + nul) << "more than the first 260 bytes";
  EXPECT_EQ(Read(""), "default" + nul);
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "Ret", "0"), 0u) << "the registry itself overwrites";
  EXPECT_EQ(Read("Ret"), "0" + nul);
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "Empty", ""), 0u);
  EXPECT_EQ(Read("Empty"), "") << "nothing to count after an empty text";

  // Kept as UTF-16: the wide calls see the same text as a REG_SZ.
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> key = registry.OpenKey(kRoot, kWideKey, &error);
  ASSERT_TRUE(key);
  uint32_t type = 0;
  char data[32] = {};
  uint32_t size = sizeof data;
  // Going in, size is the room in data; coming out, it is the number of bytes stored. Here
  // "default" takes 7 * 2 bytes and its terminator 2, so 16 of the 32.
  ASSERT_EQ(key->QueryValue(u"", &type, data, &size), 0u);
  EXPECT_EQ(type, win::kRegSz);
  EXPECT_EQ(std::string(data, size), Utf16Bytes(u"default") + std::string(2, '\0'));
}

TEST_F(RegistryNarrowContract, MissingKeysAndValuesReport2) {
  std::string data = "untouched";
  EXPECT_EQ(registry.QueryValueA(kRoot, kKey, "Ret", &data), win::kErrorFileNotFound);
  EXPECT_EQ(registry.DeleteValueA(kRoot, kKey, "Ret"), win::kErrorFileNotFound);
  // Holds one entry beforehand, so a failing call that cleared or filled the vector would be
  // noticed.
  std::vector<NarrowValue> values = {{"x", "y"}};
  EXPECT_EQ(registry.EnumValuesA(kRoot, kKey, &values), win::kErrorFileNotFound);
  EXPECT_EQ(values.size(), 1u) << "untouched";
  // This makes the key exist, so the next query fails for the missing value and no longer for the
  // missing key; both give the same code.
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "Other", "1"), 0u);
  EXPECT_EQ(registry.QueryValueA(kRoot, kKey, "Ret", &data), win::kErrorFileNotFound);
  EXPECT_EQ(data, "untouched");
}

TEST_F(RegistryNarrowContract, ValuesEnumerateAndDeleteOneByOne) {
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "RetA", "3010"), 0u);
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "RetB", ""), 0u);
  ASSERT_EQ(registry.SetTextA(kRoot, kKey, "", "0"), 0u);
  std::vector<NarrowValue> values;
  ASSERT_EQ(registry.EnumValuesA(kRoot, kKey, &values), 0u);
  std::vector<std::pair<std::string, std::string>> listed;
  for (const NarrowValue& value : values) listed.emplace_back(value.name, value.data);
  // Sorted so that the comparison does not depend on the order in which the registry lists the
  // values. The unnamed value comes first.
  std::sort(listed.begin(), listed.end());
  // The explicit lengths keep the terminators: "3010" is 4 characters and a NUL, so 5. RetB was
  // written empty and has no byte at all.
  EXPECT_EQ(listed,
            (std::vector<std::pair<std::string, std::string>>{
                {"", std::string("0\0", 2)}, {"RetA", std::string("3010\0", 5)}, {"RetB", ""}}));

  EXPECT_EQ(registry.DeleteValueA(kRoot, kKey, "reta"), 0u);
  // The line above removed the value under another spelling, so the original spelling finds
  // nothing either.
  EXPECT_EQ(registry.DeleteValueA(kRoot, kKey, "RetA"), win::kErrorFileNotFound);
  ASSERT_EQ(registry.EnumValuesA(kRoot, kKey, &values), 0u);
  // The vector still held three entries from the first listing, so a count of two also shows that
  // the call replaces the contents instead of appending.
  EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(registry.DeleteKeyA(kRoot, kKey), 0u) << "a key with values only goes at once";
  EXPECT_FALSE(registry.KeyExistsA(kRoot, kKey));
}

TEST_F(RegistryNarrowContract, AKeyCreatedWideTakesAValueThatReadsBackWithItsSize) {
  uint32_t error = 99;
  std::unique_ptr<RegistryKey> key =
      registry.CreateKeyEx(kRoot, kWideKey, win::kKeyAllAccess, &error);
  ASSERT_TRUE(key);
  EXPECT_EQ(error, 0u);
  const Text text = u"C:\\app\\setup.exe /resume";
  // The wide call stores just the bytes it is given, so the terminator is added here: 24
  // characters make 48 bytes, with the NUL 50. That is too much for the 8 bytes of small and fits
  // into room.
  const std::string bytes = Utf16Bytes(text) + std::string(2, '\0');
  ASSERT_EQ(key->SetValue(u"C:\\app\\setup.exe", win::kRegSz, bytes.data(),
                          static_cast<uint32_t>(bytes.size())),
            0u);
  char small[8];
  uint32_t size = sizeof small;
  EXPECT_EQ(key->QueryValue(u"C:\\app\\setup.exe", nullptr, small, &size), win::kErrorMoreData);
  char room[200];
  // The call before may have changed size, which is input and output at once, so it is set again
  // to the room of the new buffer.
  size = sizeof room;
  ASSERT_EQ(key->QueryValue(u"C:\\app\\setup.exe", nullptr, room, &size), 0u);
  EXPECT_EQ(std::string(room, size), bytes);
  EXPECT_EQ(Read("C:\\app\\setup.exe"), "C:\\app\\setup.exe /resume" + std::string(1, '\0'))
      << "the narrow read delivers the terminator that was stored";

  std::unique_ptr<RegistryKey> again =
      registry.CreateKeyEx(kRoot, kWideKey, win::kKeyAllAccess, &error);
  EXPECT_TRUE(again) << "an existing key opens";
}

}  // namespace
}  // namespace prereq::contract
