// How the internet client splits URLs; the fake must split them the same way.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "contract/world.h"
#include "unit/text_util.h"

namespace prereq::contract {
namespace {

using ::prereq::testing::Narrow;

struct UrlCase {
  const char16_t* url;
  int32_t scheme;
  uint16_t port;
  const char16_t* host;
  const char16_t* path;
  const char16_t* user;
  const char16_t* password;
  const char16_t* extra;
};

const UrlCase kUrls[] = {
    {u"http://example.test/setup.exe", 3, 80, u"example.test", u"/setup.exe", u"", u"", u""},
    {u"https://example.test/dl/a.msi", 4, 443, u"example.test", u"/dl/a.msi", u"", u"", u""},
    {u"ftp://files.example.test/pub/x.zip", 1, 21, u"files.example.test", u"/pub/x.zip", u"", u"",
     u""},
    {u"HTTP://Example.Test:8080/A/B.exe", 3, 8080, u"Example.Test", u"/A/B.exe", u"", u"", u""},
    {u"http://user:secret@example.test:81/p", 3, 81, u"example.test", u"/p", u"user", u"secret",
     u""},
    {u"ftp://anonymous@127.0.0.1/f.bin", 1, 21, u"127.0.0.1", u"/f.bin", u"anonymous", u"", u""},
    {u"http://example.test/get.php?id=4&x=y", 3, 80, u"example.test", u"/get.php", u"", u"",
     u"?id=4&x=y"},
    {u"http://example.test/page.html#part", 3, 80, u"example.test", u"/page.html", u"", u"",
     u"#part"},
    {u"https://example.test/a?b=c#d", 4, 443, u"example.test", u"/a", u"", u"", u"?b=c#d"},
    {u"http://example.test", 3, 80, u"example.test", u"", u"", u"", u""},
    {u"http://127.0.0.1:65535/", 3, 65535, u"127.0.0.1", u"/", u"", u"", u""},
    {u"http://example.test?q=1", 3, 80, u"example.test", u"", u"", u"", u"?q=1"},
    {u"http://[::1]:8080/x", 3, 8080, u"[::1]", u"/x", u"", u"", u""},
    {u"https://a:b@example.test:8443/c/d.exe?e#f", 4, 8443, u"example.test", u"/c/d.exe", u"a",
     u"b", u"?e#f"},
    {u"foo://example.test/x", -1, 0, u"example.test", u"/x", u"", u"", u""},
};

void PrintTo(const UrlCase& c, std::ostream* out) { *out << Narrow(c.url); }

class InternetContract : public ::testing::TestWithParam<UrlCase> {};

TEST_P(InternetContract, SplitsIntoItsParts) {
  const UrlCase& c = GetParam();
  UrlParts parts;
  ASSERT_EQ(CurrentWorld().Get().internet.CrackUrl(c.url, &parts), 0u) << Narrow(c.url);
  EXPECT_EQ(parts.scheme, c.scheme);
  EXPECT_EQ(parts.port, c.port);
  EXPECT_EQ(Narrow(parts.host), Narrow(c.host));
  EXPECT_EQ(Narrow(parts.path), Narrow(c.path));
  EXPECT_EQ(Narrow(parts.user), Narrow(c.user));
  EXPECT_EQ(Narrow(parts.password), Narrow(c.password));
  EXPECT_EQ(Narrow(parts.extra), Narrow(c.extra));
}

INSTANTIATE_TEST_SUITE_P(Urls, InternetContract, ::testing::ValuesIn(kUrls),
                         [](const ::testing::TestParamInfo<UrlCase>& param) {
                           return "Url" + std::to_string(param.index);
                         });

TEST(InternetContractErrors, TextWithoutSchemeIsNotSplit) {
  UrlParts parts;
  parts.host = u"kept";
  EXPECT_EQ(CurrentWorld().Get().internet.CrackUrl(u"no scheme here", &parts),
            win::kErrorInternetUnrecognizedScheme);
  EXPECT_EQ(parts.host, u"kept");
}

}  // namespace
}  // namespace prereq::contract
