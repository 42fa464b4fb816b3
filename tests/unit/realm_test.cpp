/*
 * Checks two header readers: one takes the realm out of an authentication header, the other turns
 * a Content-Range header into numbers. Both are called on literals with no fakes or shared state,
 * so rows can be added or reordered freely.
 */
#include "download/realm.h"

#include <gtest/gtest.h>

#include "download/content_range.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// The header is cut at commas even inside quotes: realm="a,b" leaves the piece realm="a, whose
// opening quote is dropped, giving a.
TEST(Realm, IsTheFirstRealmPieceAfterTheScheme) {
  const struct {
    const char16_t* header;
    const char16_t* realm;
  } cases[] = {
      {u"Basic realm=\"Downloads\"", u"Downloads"},
      {u"Digest realm=x, nonce=y", u"x"},
      {u"Digest nonce=y, realm=x", u""},  // the second name begins with a blank
      {u"Digest nonce=y,realm=x", u"x"},
      {u"Basic REALM=\"Files\"", u"Files"},
      {u"Basic", u""},
      {u"", u""},
      {u"Basic realm", u""},
      {u"Basic =x,realm=y", u"y"},
      {u"Basic realm=", u""},
      {u"Basic realm=\"", u""},
      {u"Basic realm=\"\"", u""},
      {u"Basic realm=a\"b\"", u"a\"b"},
      {u"Basic realm=\"a,b\"", u"a"},
      {u"Basic realm=one, realm=two", u"one"},
      {u"Basic realm=x=y", u"x=y"},
      {u"Negotiate  realm=x", u""},  // the parameters start with the second blank
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(RealmOf(c.header)), Narrow(c.realm)) << Narrow(c.header);
  }
}

// Both positions are inclusive, so 0-10/10 is refused: byte 10 would be the eleventh of ten.
TEST(ContentRange, ReadsBytesFirstLastTotal) {
  const auto range = ParseContentRange(u"bytes 100-299/300");
  ASSERT_TRUE(range.has_value());
  EXPECT_EQ(range->first, 100u);
  EXPECT_EQ(range->last, 299u);
  EXPECT_EQ(range->total, 300u);
  const auto open = ParseContentRange(u"Bytes 0-9/*");
  ASSERT_TRUE(open.has_value());
  EXPECT_FALSE(open->total.has_value());
  // Beyond 32 bits, and the answer to a range past the end.
  const auto large = ParseContentRange(u"bytes 512-4294967551/4294967552");
  // The total is 2^32 + 256; a 32-bit field would keep only 256.
  ASSERT_TRUE(large.has_value());
  EXPECT_EQ(large->last, 4294967551u);
  EXPECT_EQ(large->total, 4294967552u);
  const auto beyond = ParseContentRange(u"bytes */300");
  ASSERT_TRUE(beyond.has_value());
  EXPECT_FALSE(beyond->hasBytes);
  EXPECT_EQ(beyond->total, 300u);
  // 18446744073709551616 is 2^64: wrapped to 0 it would pass as the valid 0-0/5.
  for (const char16_t* bad :
       {u"bytes 5-4/10", u"bytes 0-10/10", u"bytes */*", u"bytes 1-2", u"bytes 1-2/3 ",
        u"items 1-2/3", u"bytes 0-18446744073709551616/5", u"bytes -1/2", u"bytes *-2/3", u""}) {
    EXPECT_FALSE(ParseContentRange(bad).has_value()) << Narrow(bad);
  }
}

}  // namespace
}  // namespace prereq
