/*
 * Checks the store that keeps named values as texts under one registry key. SetNumber and SetText
 * write a name once, GetText and GetNumber read it back, and DeleteValue frees the name for a new
 * value. The fixture puts the store on a fake registry, so a test can compare what the store
 * answers with the raw type and bytes beneath it.
 */
#include "reboot/interboot_context_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

// Raw looks in this place, spelled out apart from the key constant given to the store, so a
// changed root or key name makes the raw checks fail.
constexpr RegistryRoot kRoot = RegistryRoot::CurrentUser;
constexpr char16_t kKey[] = u"InterbootContext";

class StoreTest : public ::testing::Test {
 protected:
  // The value as the registry holds it: its type and its UTF-16 bytes.
  const fake::FakeRegistry::Value* Raw(TextView name) {
    return world.registry.Find(kRoot, kKey, name);
  }
  // Folds a failed read into a marker text, so one comparison checks both the result and the text.
  std::string Text8(TextView name) {
    std::string text;
    return store.GetText(name, &text) == kStoreDone ? text : "(unreadable)";
  }

  // The store is built from parts of the world, and members are initialised in the order they are
  // declared, so the world has to come first.
  fake::FakePlatform world;
  InterbootContextStore store{world.registry, world.systemInfo, kInterbootContextKey};
};

// Codes with the top bit set become negative: 0xC0000005 is 3221225477 unsigned, and less
// 4294967296 that is -1073741819.
TEST_F(StoreTest, NumbersAreKeptAsSignedDecimalTexts) {
  const struct {
    int32_t number;
    const char* text;
  } cases[] = {
      {3010, "3010"},
      {0, "0"},
      {-1, "-1"},
      {static_cast<int32_t>(0xC0000005u), "-1073741819"},
      {INT32_MAX, "2147483647"},
      {INT32_MIN, "-2147483648"},
  };
  int n = 0;
  for (const auto& c : cases) {
    // Gives RetA, RetB and so on. Each case needs a fresh name because the store refuses a second
    // value for one it already holds.
    const Text name = u"Ret" + Text(1, char16_t(u'A' + n++));
    EXPECT_EQ(store.SetNumber(name, c.number), kStoreDone);
    EXPECT_EQ(Text8(name), c.text);
    const fake::FakeRegistry::Value* raw = Raw(name);
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->type, win::kRegSz);
    // The terminating zero is stored too: "-1" takes three UTF-16 units, not two.
    EXPECT_EQ(raw->bytes, testing::Utf16File(testing::U(c.text) + u'\0', false));
    int32_t back = 0;
    EXPECT_EQ(store.GetNumber(name, &back), kStoreDone);
    EXPECT_EQ(back, c.number);
  }
}

TEST_F(StoreTest, TheFirstValueOfANameStays) {
  EXPECT_EQ(store.SetNumber(u"RetVal", 3010), kStoreDone);
  EXPECT_EQ(store.SetNumber(u"RetVal", 0), kStoreAlreadySet);
  EXPECT_EQ(store.SetText(u"RETVAL", "other"), kStoreAlreadySet) << "names ignore case";
  // The result codes alone would not show that both refused writes left the text as it was.
  EXPECT_EQ(Text8(u"RetVal"), "3010");

  EXPECT_EQ(store.SetNumber(u"", 5), kStoreDone);
  EXPECT_EQ(store.SetNumber(u"", 6), kStoreAlreadySet);
  ASSERT_NE(Raw(u""), nullptr) << "the empty name is the key's default value";
  EXPECT_EQ(Text8(u""), "5");
}

TEST_F(StoreTest, OnlyASignedDecimalTextIsANumber) {
  const struct {
    const char* text;
    StoreResult result;
    int32_t number;
  } cases[] = {
      {"42", kStoreDone, 42},
      {"-7", kStoreDone, -7},
      {"007", kStoreDone, 7},
      {"-2147483648", kStoreDone, INT32_MIN},
      {"2147483647", kStoreDone, INT32_MAX},
      {"2147483648", kStoreNotANumber, 0},
      {"-2147483649", kStoreNotANumber, 0},
      {"99999999999999999999", kStoreNotANumber, 0},
      {"", kStoreNotANumber, 0},
      {"-", kStoreNotANumber, 0},
      {"+5", kStoreNotANumber, 0},
      {" 5", kStoreNotANumber, 0},
      {"5 ", kStoreNotANumber, 0},
      {"0x10", kStoreNotANumber, 0},
      {"1-2", kStoreNotANumber, 0},
  };
  for (const auto& c : cases) {
    // Without this the second case would be refused as already set and the test would go on
    // reading "42". The first round has nothing to delete, so the result is ignored.
    store.DeleteValue(u"N");
    store.SetText(u"N", c.text);
    // No case expects -99, so finding it afterwards proves that a failed read leaves the caller's
    // number alone. 2147483648, one above INT32_MAX, has to fail like this and not wrap round.
    int32_t number = -99;
    EXPECT_EQ(store.GetNumber(u"N", &number), c.result) << c.text;
    EXPECT_EQ(number, c.result == kStoreDone ? c.number : -99) << c.text;
  }
  int32_t untouched = -99;
  EXPECT_EQ(store.GetNumber(u"Missing", &untouched), kStoreUnreadable);
  EXPECT_EQ(untouched, -99);
}

TEST_F(StoreTest, WhatCannotBeReadReadsAsMissing) {
  std::string text = "untouched";
  EXPECT_EQ(store.GetText(u"RetVal", &text), kStoreUnreadable) << "no key yet";
  store.SetNumber(u"RetVal", 1);
  EXPECT_EQ(store.GetText(u"Other", &text), kStoreUnreadable);
  EXPECT_EQ(text, "untouched");
  // The value exists by now, so only the refused open can make the next read fail.
  world.registry.FailOpen(kRoot, kKey, win::kErrorAccessDenied);
  EXPECT_EQ(store.GetText(u"RetVal", &text), kStoreUnreadable);
  // Whatever follows a NUL is not part of the text.
  world.registry.AddValue(kRoot, kKey, u"Terminated", win::kRegSz,
                          std::string("1\0\0\0"
                                      "2\0",
                                      6));
  // The six bytes are three units: 1, a NUL and 2. Going by the byte count alone would give three
  // characters.
  EXPECT_EQ(Text8(u"Terminated"), "1");
}

TEST_F(StoreTest, WideNamesAreWrittenInTheAnsiCodePage) {
  // The code page has the first name's umlaut, so that name survives. The second becomes "Code?",
  // which is also what another name with a different unknown letter in that place would become.
  store.SetNumber(u"R\u00FCckgabe", 1);
  store.SetNumber(u"Code\u540D", 2);  // no such letter in the code page
  EXPECT_NE(Raw(u"R\u00FCckgabe"), nullptr);
  EXPECT_NE(Raw(u"Code?"), nullptr);
  EXPECT_EQ(Text8(u"R\u00FCckgabe"), "1");
}

TEST_F(StoreTest, ValuesEnumerateDeleteAndGoWithTheKey) {
  EXPECT_TRUE(store.EnumerateValues().empty()) << "no key";
  store.SetNumber(u"A", 1);
  store.SetNumber(u"B", -2);
  store.SetText(u"", "d");
  std::vector<std::pair<std::string, std::string>> listed;
  for (const StoredValue& value : store.EnumerateValues())
    listed.emplace_back(value.name, value.text);
  // The registry promises no order for its values, so both sides are compared sorted. The default
  // value is listed under the empty name.
  std::sort(listed.begin(), listed.end());
  EXPECT_EQ(listed,
            (std::vector<std::pair<std::string, std::string>>{{"", "d"}, {"A", "1"}, {"B", "-2"}}));

  // Zero is success here, so the second delete of the same name has to give something else.
  EXPECT_EQ(store.DeleteValue(u"A"), 0u);
  EXPECT_NE(store.DeleteValue(u"A"), 0u);
  EXPECT_EQ(store.SetNumber(u"A", 7), kStoreDone) << "a deleted value can be written again";
  EXPECT_EQ(Text8(u"A"), "7");

  store.DeleteKey();
  EXPECT_FALSE(world.registry.KeyExistsA(kRoot, kInterbootContextKey));
  EXPECT_NE(store.DeleteValue(u"B"), 0u) << "no key to open";
  EXPECT_TRUE(store.EnumerateValues().empty());
}

}  // namespace
}  // namespace prereq
