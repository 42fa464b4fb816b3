// Formatted values resolve to what the machine reports.
#include <gtest/gtest.h>

#include <string>

#include "contract/world.h"
#include "fakes/fake_text.h"
#include "machine/value_formatter.h"

namespace prereq::contract {
namespace {

using fake::Folded;

// The path must come without a trailing backslash, because a file search does not match one that
// ends in it. The entry is read only if the search succeeded.
bool IsFolder(Files& files, TextView path) {
  FindEntry entry;
  return files.FindFirst(path, &entry) && entry.IsFolder();
}

TEST(FormattedValuesContract, EveryShellFolderResolvesToAnExistingFolder) {
  Platform& p = CurrentWorld().Get();
  ValueFormatter formatter(p);
  // The csidl is streamed into each message to tell which row failed; a failed ASSERT ends the
  // loop, so later rows are then not tried.
  for (const ShellFolderRow& row : kShellFolderTable) {
    Text value;
    ASSERT_TRUE(formatter.ResolveFolderProperty(row.name, &value)) << row.csidl;
    // More than three characters rules out a bare root such as "C:\", so something is left to look
    // up once the backslash is cut off.
    ASSERT_GT(value.size(), 3u) << row.csidl;
    EXPECT_EQ(value[1], u':') << row.csidl;
    EXPECT_EQ(value.back(), u'\\') << row.csidl;
    EXPECT_TRUE(IsFolder(p.files, value.substr(0, value.size() - 1))) << row.csidl;
  }
}

TEST(FormattedValuesContract, SystemFoldersResolveWithTheirBackslash) {
  Platform& p = CurrentWorld().Get();
  ValueFormatter formatter(p);
  const Text windows = p.environment.WindowsDirectory();
  // WindowsDirectory() has no trailing backslash while the property supplies one, so the expected
  // text adds it.
  EXPECT_EQ(formatter.FormatValue(u"[WindowsFolder]explorer.exe"), windows + u"\\explorer.exe");
  EXPECT_EQ(formatter.FormatValue(u"[SystemFolder]"), p.environment.SystemDirectory() + u"\\");
  // The first three characters are the root: "C:\Windows" gives "C:\".
  EXPECT_EQ(formatter.FormatValue(u"[WindowsVolume]"), windows.substr(0, 3));
  EXPECT_EQ(Folded(formatter.FormatValue(u"[WindowsVolume]")), u"C:\\");
  EXPECT_EQ(formatter.FormatValue(u"[TempFolder]"), p.files.TempPath());
  const Text module = p.process.ModulePath();
  // Adding 1 to the position keeps the backslash: in "C:\T\a.exe" it is at index 4, so five
  // characters remain, "C:\T\".
  EXPECT_EQ(formatter.FormatValue(u"[SETUPEXEDIR]"), module.substr(0, module.rfind(u'\\') + 1));
  EXPECT_TRUE(formatter.ShellIsVersion5());
}

TEST(FormattedValuesContract, ProgramFiles64FolderIsAnExistingFolder) {
  Platform& p = CurrentWorld().Get();
  ValueFormatter formatter(p);
  Text value;
  ASSERT_TRUE(formatter.ResolveFolderProperty(u"ProgramFiles64Folder", &value));
  ASSERT_EQ(value.back(), u'\\');
  EXPECT_TRUE(IsFolder(p.files, value.substr(0, value.size() - 1)));
}

TEST(FormattedValuesContract, VariablesAndRegistryValuesOfTheMachineAreReplaced) {
  World& world = CurrentWorld();
  // The variable's value looks like a property on purpose: the result keeps it literally, so
  // replaced text is not resolved again. The unset variable yields nothing.
  world.SetVariable(u"PREREQ_CONTRACT_FOLDER", u"[WindowsFolder]");
  // The data is UTF-16 little-endian: three characters and a terminator, 8 bytes in all. The
  // length is passed because the literal contains nulls and would otherwise end after the first
  // byte.
  world.WriteRegistryValue(RegistryRoot::CurrentUser, u"Software\\PrereqContractFormat", u"Dir",
                           win::kRegSz, std::string("D\0:\0\\\0\0\0", 8));
  ValueFormatter formatter(world.Get());
  EXPECT_EQ(formatter.FormatValue(u"<%PREREQ_CONTRACT_FOLDER%><%PREREQ_CONTRACT_UNSET%>"),
            u"<[WindowsFolder]><>");
  // The part after the last backslash is the value name and the rest is the key. The stored
  // terminator must not end up between the value and the x.
  EXPECT_EQ(formatter.FormatValue(u"!HKCU\\Software\\PrereqContractFormat\\Dir!x"), u"D:\\x");
  world.Get().registry.DeleteKeyA(RegistryRoot::CurrentUser, "Software\\PrereqContractFormat");
}

}  // namespace
}  // namespace prereq::contract
