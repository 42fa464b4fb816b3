/*
 * Checks how the Location of a redirect is combined with the URL that was requested. One table
 * covers absolute, scheme-relative, rooted, relative, query-only and fragment-only forms.
 */
#include "download/redirect.h"

#include <gtest/gtest.h>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

// The scheme is not judged here, so ftp and file targets come back unchanged. A fragment is
// dropped, and the old query survives only when the location is nothing but a fragment or, as in
// "?y=2", is replaced.
TEST(ResolveLocationTest, AgainstTheUrlOfTheRequest) {
  const struct {
    const char* request;
    const char* location;
    const char* url;
  } cases[] = {
      {"http://h/a/b.exe", "https://o:8443/c.exe", "https://o:8443/c.exe"},
      {"https://h/a/b.exe", "//o/c.exe", "https://o/c.exe"},
      {"http://u:p@h:81/a/b.exe?x=1", "/c.exe", "http://u:p@h:81/c.exe"},
      {"http://h/a/b.exe?x=1", "c.exe?y=2", "http://h/a/c.exe?y=2"},
      {"http://h/a/b.exe?x=1", "?y=2", "http://h/a/b.exe?y=2"},
      {"http://h", "c.exe", "http://h/c.exe"},
      {"http://h/a/b.exe", "ftp://h/c.exe", "ftp://h/c.exe"},
      {"http://h/a/b.exe", "file:///C:/x.exe", "file:///C:/x.exe"},
      {"http://h/a/", "c/d.exe", "http://h/a/c/d.exe"},
      {"http://h/a/b.exe", "/c.exe#part", "http://h/c.exe"},
      {"http://h/a/b.exe", "https://o/c.exe?x=1#part", "https://o/c.exe?x=1"},
      {"http://h/a/b.exe", "#part", "http://h/a/b.exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(ResolveLocation(U(c.request), U(c.location))), c.url)
        << c.request << " + " << c.location;
  }
}

}  // namespace
}  // namespace prereq
