#include "base/paths.h"

#include <gtest/gtest.h>

#include <vector>

#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using Components = std::vector<Text>;

std::vector<std::string> Narrowed(const Components& components) {
  std::vector<std::string> out;
  for (const Text& c : components) out.push_back(Narrow(c));
  return out;
}

TEST(TrailingBackslash, IsAddedOnlyWhereMissing) {
  EXPECT_EQ(EnsureTrailingBackslash(u"C:\\dir"), u"C:\\dir\\");
  EXPECT_EQ(EnsureTrailingBackslash(u"C:\\dir\\"), u"C:\\dir\\");
  EXPECT_EQ(EnsureTrailingBackslash(u""), u"");
  EXPECT_EQ(FolderOfPath(u"C:\\a\\b.exe"), u"C:\\a");
  EXPECT_EQ(FolderOfPath(u"b.exe"), u"");
}

TEST(PathKinds, PrefixUncAndAbsolute) {
  struct Case {
    const char16_t* path;
    bool longPrefix, unc, absolute;
  };
  const Case cases[] = {
      {u"\\\\?\\C:\\a", true, false, true},
      {u"\\\\?", false, false, true},
      {u"\\\\server\\share", false, true, true},
      {u"\\\\s", false, true, true},
      {u"\\\\", false, false, true},
      {u"\\dir\\x", false, false, false},
      {u"C:\\a", false, false, true},
      {u"C:", false, false, true},
      {u"C", false, false, false},
      {u"a\\b", false, false, false},
      {u"", false, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Narrow(c.path));
    EXPECT_EQ(HasLongPathPrefix(c.path), c.longPrefix);
    EXPECT_EQ(IsUncPath(c.path), c.unc);
    EXPECT_EQ(IsAbsolutePath(c.path), c.absolute);
  }
  EXPECT_EQ(StripLongPathPrefix(u"\\\\?\\C:\\a"), u"C:\\a");
  EXPECT_EQ(StripLongPathPrefix(u"\\\\server\\s"), u"\\\\server\\s");
}

TEST(SplitPath, ComponentsFollowTheRules) {
  struct Case {
    const char16_t* path;
    std::vector<std::string> components;
  };
  const Case cases[] = {
      {u"C:\\a\\b", {"C:", "a", "b"}},
      {u"\\\\server\\share\\x", {"\\\\server", "share", "x"}},
      {u"\\\\?\\C:\\a", {"\\\\?\\C:", "a"}},
      {u"\\dir\\x", {"dir", "x"}},
      {u"C:\\a\\\\b", {"C:", "a", "", "b"}},  // an empty place between two backslashes stays
      {u"C:\\a\\", {"C:", "a"}},              // a trailing backslash adds nothing
      {u"C:\\", {"C:"}},
      {u"file.txt", {"file.txt"}},
      {u"\\\\server", {"\\\\server"}},
      {u"\\", {}},
      {u"", {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrowed(SplitPath(c.path)), c.components) << Narrow(c.path);
  }
}

TEST(NormalizePath, JoinsTrimmedComponents) {
  struct Case {
    const char16_t* path;
    const char16_t* normalized;
  };
  const Case cases[] = {
      {u"C:\\Program Files \\App. \\x.", u"C:\\Program Files\\App\\x"},
      {u"C:\\a\\..\\b", u"C:\\a\\b"},  // a component of dots only becomes empty
      {u"C:\\a\\\\b\\", u"C:\\a\\b"},
      {u"[ProgramFilesFolder]App\\x", u"[ProgramFilesFolder]App\\x"},
      {u"C:\\[Unresolved]\\sub", u"C:\\[Unresolved]sub"},  // no backslash after ']'
      {u"\\\\server\\share .\\dl", u"\\\\server\\share\\dl"},
      {u"\\\\?\\C:\\a.", u"\\\\?\\C:\\a"},
      {u"\\dir\\x", u"dir\\x"},
      {u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Narrow(NormalizePath(c.path)), Narrow(c.normalized)) << Narrow(c.path);
  }
}

TEST(SanitizeFileName, ReplacesEveryForbiddenCharacter) {
  EXPECT_EQ(SanitizeFileName(u"a:b*c"), u"a_b_c");
  EXPECT_EQ(SanitizeFileName(u"<>:\"/\\|?*"), u"_________");
  EXPECT_EQ(SanitizeFileName(u"Setup v1.2 (x86).exe"), u"Setup v1.2 (x86).exe");
}

TEST(DownloadTargetPath, FullPathsStayAndNamesGoIntoTheFolder) {
  struct Case {
    const char16_t* name;
    const char16_t* folder;
    const char16_t* target;
  };
  const Case cases[] = {
      {u"D:\\dl\\tool.exe", u"C:\\down\\", u"D:\\dl\\tool.exe"},
      {u"tool.exe", u"C:\\down", u"C:\\down\\tool.exe"},
      {u"sub\\tool.exe", u"C:\\down\\", u"C:\\down\\sub\\tool.exe"},
      {u"tool.exe", u"", u"tool.exe"},
      {u":tool.exe", u"C:\\down", u"C:\\down\\:tool.exe"},  // only a colon after the first counts
      {u"", u"", u""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DownloadTargetPath(c.name, c.folder), c.target) << Narrow(c.name);
  }
}

}  // namespace
}  // namespace prereq
