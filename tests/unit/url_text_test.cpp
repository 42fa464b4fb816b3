#include "download/url_text.h"

#include <gtest/gtest.h>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

TEST(UrlWithoutPasswordTest, MasksOnlyThePassword) {
  const struct {
    const char* url;
    const char* shown;
  } cases[] = {
      {"http://alice:pw@host/download", "http://alice:***@host/download"},
      {"ftp://bob:p:w@x@files.example.com:2121/pub/a.exe",
       "ftp://bob:***@files.example.com:2121/pub/a.exe"},
      {"https://alice:@host/", "https://alice:***@host/"},
      {"http://alice@host/a.exe", "http://alice@host/a.exe"},
      {"http://host/a.exe?next=http://u:p@other/", "http://host/a.exe?next=http://u:p@other/"},
      {"http://host/x@y:z", "http://host/x@y:z"},
      {"no scheme:pw@x", "no scheme:pw@x"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(UrlWithoutPassword(U(c.url))), c.shown) << c.url;
}

TEST(WipeTextTest, LeavesNoCharacterOfTheSecretInItsStorage) {
  for (const Text& secret : {Text(u"pw"), Text(40, u'x')}) {
    Text held = secret;
    held.resize(2);  // what was cut off stays in the storage until wiped
    const char16_t* storage = held.data();
    const size_t room = held.capacity();
    WipeText(&held);
    EXPECT_TRUE(held.empty());
    ASSERT_EQ(held.data(), storage) << "wiped where it was";
    for (size_t i = 0; i < room; ++i) EXPECT_EQ(storage[i], u'\0') << i;
  }
}

}  // namespace
}  // namespace prereq
