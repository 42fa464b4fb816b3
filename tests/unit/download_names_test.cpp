#include "download/download_names.h"

#include <gtest/gtest.h>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

TEST(FileNameFromUrlTest, Examples) {
  const struct {
    const char* url;
    const char* name;
  } cases[] = {
      {"http://example.com/files/setup.exe", "setup.exe"},
      {"http://example.com/get.php?id=3", "get.php"},
      {"http://example.com/a.exe?u=http://other.org/b.msi", "a.exe"},
      {"ftp://host/pub/x.y.z", "x.y.z"},
      {"http://host/dir/", ""},
      {"http://host/dir/?", ""},
      // Only the path and what follows it name the file, never the host or a password.
      {"http://10.0.0.1:8080/dir/", ""},
      {"http://example.com", ""},
      {"http://alice:pw@host.lan/download", "download"},
      {"http://alice:s3.cr3t@host/", ""},
      {"ftp://bob:pw@files.example.com/pub/", ""},
      {"http://host/file.", "file."},
      {"http://host/setup.exe#frag", "setup.exe#frag"},
      {"noscheme", "noscheme"},
      {"", ""},
      {"http://h/0123456789012345678901234567890123456789ABCDE.exe",
       "89012345678901234567890123456789ABCDE.exe"},
  };
  for (const auto& c : cases) EXPECT_EQ(Narrow(FileNameFromUrl(U(c.url))), c.name) << c.url;
}

TEST(FileNameFromUrlTest, NameIsAtMost41Characters) {
  const Text name = FileNameFromUrl(u"http://h/" + Text(60, u'a') + u".exe");
  EXPECT_EQ(name.size(), 41u);
  EXPECT_EQ(name.substr(37), u".exe");
}

TEST(LocalDownloadPathTest, FolderWithAndWithoutAFileName) {
  EXPECT_EQ(LocalDownloadPath(u"C:\\T\\", u"http://h/x.exe", u"sub?setup.exe"),
            u"C:\\T\\sub\\setup.exe");
  EXPECT_EQ(LocalDownloadPath(u"C:\\T\\", u"http://h/x.exe", u""), u"C:\\T\\x.exe");
  EXPECT_EQ(LocalDownloadPath(u"C:\\T\\", u"http://h/x.exe", u"a\\b\\"), u"C:\\T\\a\\b\\x.exe");
  EXPECT_EQ(LocalDownloadPath(u"C:\\T\\", u"http://h/x.exe", u"?y.msi"), u"C:\\T\\y.msi");
  EXPECT_EQ(LocalDownloadPath(u"C:\\T\\", u"http://h/x.exe", u"sub?"), u"C:\\T\\sub\\x.exe");
  EXPECT_EQ(LocalDownloadPath(u"C:\\T\\", u"http://h/x.exe", u"a?b?c.exe"), u"C:\\T\\a\\b?c.exe")
      << "split at the first '?'";
}

TEST(LocalDownloadPathTest, ADeviceNameGetsALeadingUnderscore) {
  const struct {
    const char* url;
    const char* folder;
    const char* path;
  } cases[] = {
      {"http://h/NUL", "", "C:\\T\\_NUL"},
      {"http://h/d/nul.exe", "", "C:\\T\\_nul.exe"},
      {"http://h/NUL.cmd", "", "C:\\T\\_NUL.cmd"},
      {"http://h/AUX", "", "C:\\T\\_AUX"},
      {"http://h/Con.msi", "", "C:\\T\\_Con.msi"},
      {"http://h/COM1", "", "C:\\T\\_COM1"},
      {"http://h/lpt9.exe", "", "C:\\T\\_lpt9.exe"},
      {"http://h/prn.tar.gz", "", "C:\\T\\_prn.tar.gz"},
      {"http://h/x.exe", "sub?aux.exe", "C:\\T\\sub\\_aux.exe"},
      {"http://h/COM\u00B9", "", "C:\\T\\_COM?"},
      {"http://h/lpt\u00B2.exe", "", "C:\\T\\_lpt?.exe"},
      {"http://h/LPT\u00B3.msi", "", "C:\\T\\_LPT?.msi"},
      // Names that only look like devices stay as they are.
      {"http://h/COM10", "", "C:\\T\\COM10"},
      {"http://h/COM\u2074", "", "C:\\T\\COM?"},  // a superscript 4 is no port
      {"http://h/LPT0.exe", "", "C:\\T\\LPT0.exe"},
      {"http://h/NULL.exe", "", "C:\\T\\NULL.exe"},
      {"http://h/console.exe", "", "C:\\T\\console.exe"},
      {"http://h/setup-nul.exe", "", "C:\\T\\setup-nul.exe"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(LocalDownloadPath(u"C:\\T\\", U(c.url), U(c.folder))), c.path) << c.url;
  }
}

TEST(FileUrlPathTest, OnlyTheExactPrefix) {
  EXPECT_EQ(FileUrlPath(u"file://C:\\pkg\\setup.exe"), u"C:\\pkg\\setup.exe");
  EXPECT_EQ(FileUrlPath(u"FILE://C:\\x"), u"");
  EXPECT_EQ(FileUrlPath(u"http://h/x"), u"");
}

}  // namespace
}  // namespace prereq
