#include "download/url_text.h"

#include <gtest/gtest.h>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

TEST(UrlWithoutPasswordTest, MasksThePasswordOrAUserWithoutOne) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://alice:pw@host/download", "http://alice:***@host/download"},
      {"ftp://bob:p:w@x@files.example.com:2121/pub/a.exe",
       "ftp://bob:***@files.example.com:2121/pub/a.exe"},
      {"https://alice:@host/", "https://alice:***@host/"},
      {"http://alice@host/a.exe", "http://***@host/a.exe"},
      {"https://TOKEN@host/", "https://***@host/"},
      {"http://host/a.exe", "http://host/a.exe"},
      {"http://host/a.exe?next=http://u:p@other/", "http://host/a.exe?next=http://u:p@other/"},
      {"http://host/x@y:z", "http://host/x@y:z"},
      {"no scheme:pw@x", "no scheme:pw@x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(UrlWithoutPassword(U(c.url))), c.shown) << c.url;
}

template <typename String>
void ExpectWipedWhereItWas(String held) {
  held.resize(2);  // what was cut off stays in the storage until wiped
  const auto* storage = held.data();
  const size_t room = held.capacity();
  WipeText(&held);
  EXPECT_TRUE(held.empty());
  ASSERT_EQ(held.data(), storage) << "wiped where it was";
  for (size_t i = 0; i < room; ++i) EXPECT_EQ(storage[i], 0) << i;
}

TEST(WipeTextTest, LeavesNoCharacterOfTheSecretInItsStorage) {
  for (const Text& secret : {Text(u"pw"), Text(40, u'x')}) ExpectWipedWhereItWas(secret);
  // The ANSI text of a shortcut.
  for (const std::string& secret : {std::string("pw"), std::string(40, 'x')}) {
    ExpectWipedWhereItWas(secret);
  }
}

}  // namespace
}  // namespace prereq
