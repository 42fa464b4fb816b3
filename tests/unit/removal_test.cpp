/*
 * Checks what the chainer removes when it ends: the listed files inside the cleanup folder, its
 * configuration, itself and the folders it leaves empty. BuildRemovalLists first decides from the
 * configuration section what may go. RemoveAtExit then deletes the files directly, but leaves the
 * chainer and its folders to batch scripts, since a running program cannot delete its own file.
 * The tests run both steps in that order on a fake platform and inspect the remaining files, the
 * deletion record and the contents of the started scripts.
 */
#include "cleanup/removal.h"

#include <gtest/gtest.h>

#include "app/chainer_app.h"
#include "base/paths.h"
#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

// Separates the paths in CleanupFiles. As a control character it cannot occur in a Windows file
// name, so no path is cut by accident.
constexpr char16_t kSep = u'\x0001';
const Text kTemp = u"C:\\Users\\u\\AppData\\Local\\Temp\\";

// The folder must be followed by a backslash and a real name, which is why X2 does not count as X.
// A part that amounts to "." or ".." is refused wherever it stands, even with blanks behind it.
// The row sub/../../Y/f shows why '/' matters: from X\sub it climbs twice and ends in C:\T\Y\f.
TEST(IsInsideCleanupFolderTest, OnlyPathsStrictlyBelowTheFolderWithoutWayOut) {
  const struct {
    const char16_t* path;
    const char16_t* folder;
    bool inside;
  } cases[] = {
      {u"C:\\T\\X\\a.cab", u"C:\\T\\X", true},
      {u"C:\\T\\X\\a.cab", u"C:\\T\\X\\", true},
      {u"C:\\T\\X\\deep\\er\\b.txt", u"C:\\T\\X", true},
      {u"C:\\T\\X\\a..b\\c.", u"C:\\T\\X", true},  // dots inside a name are a name
      {u"C:\\T\\X\\ \\a", u"C:\\T\\X", true},
      {u"C:\\T\\X2\\a", u"C:\\T\\X", false},  // a sibling whose name only starts the same
      {u"C:\\T\\X", u"C:\\T\\X", false},      // the folder itself
      {u"C:\\T\\X\\", u"C:\\T\\X", false},
      {u"C:\\T\\X\\\\", u"C:\\T\\X", false},
      {u"C:\\T\\X\\ ", u"C:\\T\\X", false},  // Windows trims the blank: the folder itself
      {u"C:\\T\\X", u"C:\\T\\X\\", false},
      {u"C:\\T\\X\\..\\Y\\f", u"C:\\T\\X", false},
      {u"C:\\T\\X\\sub\\..\\..\\Y\\f", u"C:\\T\\X", false},
      {u"C:\\T\\X\\.\\c.txt", u"C:\\T\\X", false},
      {u"C:\\T\\X\\sub/../../Y/f", u"C:\\T\\X", false},  // '/' separates as well
      {u"C:\\T\\X\\... \\f", u"C:\\T\\X", false},
      {u"C:\\T\\X\\.. \\f", u"C:\\T\\X", false},
      {u"C:\\T\\X\\a\\..", u"C:\\T\\X", false},
      {u"C:\\T\\X/a", u"C:\\T\\X", false},
      {u"c:\\t\\x\\a.cab", u"C:\\T\\X", false},  // compared exactly, as the configuration wrote it
      {u"D:\\other\\b.txt", u"C:\\T\\X", false},
      {u"C:\\T\\X\\a.cab", u"", false},  // an empty cleanup folder contains nothing
      {u"a.cab", u"", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsInsideCleanupFolder(c.path, c.folder), c.inside)
        << Narrow(c.path) << " in " << Narrow(c.folder);
  }
}

// A fake world with the chainer, its configuration and the lists built from its section.
class Scene {
 public:
  fake::FakePlatform world;
  RemovalLists lists;

  // The chainer and its configuration on disk, and the lists built from the chainer's section.
  void Build(TextView cleanupFolder, TextView cleanupFiles, TextView chainer) {
    // The files on disk are mere placeholders that can be deleted. The section that counts is
    // parsed from the text below, so it does not have to match what the configuration file holds.
    world.files.AddFile(chainer, "MZ");
    world.files.AddFile(IniPathFor(chainer), "ini");
    IniFile ini;
    ini.ParseIniText(u"[PREREQ_CHAINER]\r\nCleanupFiles=" + Text(cleanupFiles) +
                     u"\r\nCleanupFolders=" + Text(cleanupFolder) + u"\r\n");
    BuildRemovalLists(lists, ini, chainer, IniPathFor(chainer), world.Get());
  }
  std::vector<Text> ItemPaths() const {
    std::vector<Text> paths;
    for (const SelfRemovalItem& item : lists.self) paths.push_back(item.path);
    return paths;
  }
  // The scripts come in the order they were started, which tests rely on to tell the chainer's
  // script from those of its folders.
  std::vector<Text> Scripts() const {
    std::vector<Text> scripts;
    for (const fake::ShellExecuteCall& call : world.shell.executed) scripts.push_back(call.file);
    return scripts;
  }
};

// Inheriting from Scene gives a TEST_F direct use of Build, world and lists. Tests that loop over
// a table create one Scene per row instead, so that no list or file carries over.
class RemovalTest : public ::testing::Test, public Scene {};

// The chainer comes first, then each parent folder up to but not including the cleanup folder:
// from C:\T\X\a\b the items are b, then a, and the walk stops at X. The order matters because a
// folder can be removed only once what it holds is gone. A cleanup folder that does not contain
// the chainer, or differs in case, yields no folder items.
TEST(RemovalListsTest, ChainerFolderItemsRunOutwardsAndStopBelowTheCleanupFolder) {
  const struct {
    const char* what;
    const char16_t* cleanupFolder;
    const char16_t* chainer;
    std::vector<Text> folders;
  } cases[] = {
      {"in a subfolder", u"C:\\T\\X", u"C:\\T\\X\\sub\\prereq.exe", {u"C:\\T\\X\\sub"}},
      {"two levels down",
       u"C:\\T\\X",
       u"C:\\T\\X\\a\\b\\prereq.exe",
       {u"C:\\T\\X\\a\\b", u"C:\\T\\X\\a"}},
      {"directly in it", u"C:\\T\\X", u"C:\\T\\X\\prereq.exe", {}},
      {"folder with a trailing backslash",
       u"C:\\T\\X\\",
       u"C:\\T\\X\\sub\\prereq.exe",
       {u"C:\\T\\X\\sub"}},
      {"outside it", u"C:\\T\\X", u"D:\\pkg\\sub\\prereq.exe", {}},
      {"in a sibling with a longer name", u"C:\\T\\X", u"C:\\T\\X2\\sub\\prereq.exe", {}},
      {"other case", u"C:\\t\\x", u"C:\\T\\X\\sub\\prereq.exe", {}},
      {"no cleanup folder", u"", u"C:\\T\\X\\sub\\prereq.exe", {}},
  };
  for (const auto& c : cases) {
    Scene scene;
    scene.Build(c.cleanupFolder, u"", c.chainer);
    std::vector<Text> expected = {c.chainer};
    expected.insert(expected.end(), c.folders.begin(), c.folders.end());
    EXPECT_EQ(scene.ItemPaths(), expected) << c.what;
    // Checked before the first item is used, as indexing an empty list would be undefined.
    ASSERT_FALSE(scene.lists.self.empty()) << c.what;
    EXPECT_FALSE(scene.lists.self[0].folder) << c.what;
    for (size_t i = 1; i < scene.lists.self.size(); ++i) {
      EXPECT_TRUE(scene.lists.self[i].folder) << c.what;
    }
    // The configuration is listed even though CleanupFiles is empty here, and also when it lies
    // outside the cleanup folder.
    EXPECT_EQ(scene.lists.files, std::vector<Text>{IniPathFor(c.chainer)}) << c.what;
  }
}

TEST_F(RemovalTest, ItemsCarryTheAnsiShortPathOrNothing) {
  world.files.AddFolder(u"C:\\T\\X\\Long Folder");
  world.files.SetShortPath(u"C:\\T\\X\\Long Folder", u"C:\\T\\X\\LONGFO~1");
  world.files.SetShortPath(u"C:\\T\\X\\Long Folder\\prereq.exe", u"C:\\T\\X\\LONGFO~1\\prereq.exe");
  Build(u"C:\\T\\X", u"", u"C:\\T\\X\\Long Folder\\prereq.exe");
  ASSERT_EQ(lists.self.size(), 2u);
  EXPECT_EQ(lists.self[0].shortPath, "C:\\T\\X\\LONGFO~1\\prereq.exe");
  EXPECT_EQ(lists.self[1].shortPath, "C:\\T\\X\\LONGFO~1");
  EXPECT_EQ(lists.self[1].path, u"C:\\T\\X\\Long Folder");

  // A name the code page cannot hold would reach del as the wildcard '?'.
  world.files.AddFile(U("C:\\T\\X\\Ж.exe"), "MZ");
  AddSelfRemovalItem(lists, U("C:\\T\\X\\Ж.exe"), false, world.Get());
  world.files.AddFile(u"C:\\T\\X\\é.exe", "MZ");
  // This letter exists in the code page as the single byte E9, so the path can be written into a
  // script even without a short name.
  AddSelfRemovalItem(lists, U("C:\\T\\X\\é.exe"), false, world.Get());
  AddSelfRemovalItem(lists, u"C:\\T\\X\\gone.exe", false, world.Get());
  ASSERT_EQ(lists.self.size(), 5u);
  // The item keeps its place in the list, but both its paths are empty, so there is nothing left
  // that a script could name.
  EXPECT_EQ(lists.self[2].shortPath, "");
  EXPECT_EQ(lists.self[2].path, u"");
  EXPECT_EQ(lists.self[3].shortPath, "C:\\T\\X\\\xE9.exe");
  EXPECT_EQ(lists.self[4].shortPath, "") << "no short path for a missing file";

  AddSelfRemovalItem(lists, u"C:\\T\\X\\Long Folder", true, world.Get());
  EXPECT_EQ(lists.self.size(), 5u) << "a path is listed once";
}

TEST_F(RemovalTest, ListedFilesAreKeptOnlyWhenTheyExistInsideTheCleanupFolder) {
  const Text tokens[] = {
      u"C:\\T\\X\\a.cab",
      u"D:\\other\\b.txt",
      u"C:\\T\\X2\\a",
      u"C:\\T\\X\\deep\\er\\c.txt",
      u"C:\\T\\X\\missing.txt",
      u"rel.txt",
      u"C:\\T\\X\\..\\Y\\f",
      u"C:\\T\\X\\.\\d.txt",
      u"C:\\T\\X\\sub/../../Y/g",
      u"C:\\T\\X",
  };
  Text list;
  for (const Text& token : tokens) {
    // Two tokens are left out on purpose: one tests a missing file, the other is the cleanup
    // folder itself and must not become a file.
    if (token != u"C:\\T\\X\\missing.txt" && token != u"C:\\T\\X") world.files.AddFile(token, "x");
    list += token + kSep;
  }
  // Found as Windows finds them: the fake resolves ".." and '/' too.
  ASSERT_TRUE(world.files.Exists(u"C:\\T\\Y\\f"));
  ASSERT_TRUE(world.files.Exists(u"C:\\T\\Y\\g"));
  // With this current directory the relative name does lead to an existing file inside the cleanup
  // folder. It is refused all the same, because the text of the path does not begin with that
  // folder.
  world.files.SetCurrentDirectory(u"C:\\T\\X");
  world.files.AddFile(u"C:\\T\\X\\rel.txt", "x");

  Build(u"C:\\T\\X", list, u"C:\\pkg\\prereq.exe");
  // The configuration is added last and without the inside check: C:\pkg lies elsewhere.
  EXPECT_EQ(lists.files, (std::vector<Text>{u"C:\\T\\X\\a.cab", u"C:\\T\\X\\deep\\er\\c.txt",
                                            u"C:\\pkg\\prereq.ini"}));
  EXPECT_EQ(lists.cleanupFolder, u"C:\\T\\X");
  RemoveAtExit(lists, world.Get());
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\a.cab"));
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\Y\\f"));
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\Y\\g"));
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\d.txt"));
}

TEST_F(RemovalTest, SeparatorsAtTheEndsAndDoubledGiveEachPathOnce) {
  world.files.AddFile(u"C:\\T\\X\\a.cab", "x");
  world.files.AddFile(u"C:\\T\\X\\b.cab", "x");
  // Two separators lead, three stand between the paths and one trails. The empty pieces between
  // them must not turn into entries.
  const Text list = Text(2, kSep) + u"C:\\T\\X\\a.cab" + Text(3, kSep) + u"C:\\T\\X\\b.cab" + kSep;
  Build(u"C:\\T\\X", list, u"C:\\T\\X\\prereq.exe");
  EXPECT_EQ(lists.files,
            (std::vector<Text>{u"C:\\T\\X\\a.cab", u"C:\\T\\X\\b.cab", u"C:\\T\\X\\prereq.ini"}));
}

// An empty cleanup folder contains nothing, so both listed files are dropped, including the one
// beside the chainer's own folder. The configuration and the chainer do not depend on that check
// and still go, but the chainer's folder stays.
TEST_F(RemovalTest, WithoutCleanupFolderOnlyTheConfigurationAndTheChainerGo) {
  world.files.AddFile(u"C:\\T\\X\\a.cab", "x");
  world.files.AddFile(u"C:\\Windows\\win.ini", "x");
  Build(u"", Text(u"C:\\T\\X\\a.cab") + kSep + u"C:\\Windows\\win.ini",
        u"C:\\T\\X\\sub\\prereq.exe");
  EXPECT_EQ(lists.files, std::vector<Text>{u"C:\\T\\X\\sub\\prereq.ini"});
  RemoveAtExit(lists, world.Get());
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\a.cab"));
  EXPECT_TRUE(world.files.Exists(u"C:\\Windows\\win.ini"));
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\sub\\prereq.ini"));
  EXPECT_TRUE(world.files.RemoveAttempts().empty());
  ASSERT_EQ(world.shell.executed.size(), 1u) << "the chainer file alone";
  EXPECT_NE(
      world.files.Contents(world.shell.executed[0].file).find("del \"C:\\T\\X\\sub\\prereq.exe\""),
      std::string::npos);
}

// The missing section acts as the switch for all removal: even the chainer and its configuration,
// which need no listing elsewhere, stay in place.
TEST_F(RemovalTest, WithoutTheChainerSectionNothingIsRemoved) {
  world.files.AddFile(u"C:\\T\\X\\setup.exe", "MZ");
  world.files.AddFile(u"C:\\T\\X\\setup.ini", "ini");
  IniFile ini;
  ini.ParseIniText(u"[GeneralOptions]\r\nOptions=q\r\n");
  BuildRemovalLists(lists, ini, u"C:\\T\\X\\setup.exe", u"C:\\T\\X\\setup.ini", world.Get());
  RemoveAtExit(lists, world.Get());
  EXPECT_TRUE(world.files.Deleted().empty());
  EXPECT_TRUE(world.shell.executed.empty());
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\setup.ini"));
}

TEST_F(RemovalTest, DeletedFilesTakeTheirEmptiedFoldersInsideTheCleanupFolderOnly) {
  world.files.AddFile(u"C:\\T\\X\\deep\\er\\b.txt", "x");
  world.files.AddFile(u"C:\\T\\X\\a.cab", "x");
  Build(u"C:\\T\\X", Text(u"C:\\T\\X\\deep\\er\\b.txt") + kSep + u"C:\\T\\X\\a.cab",
        u"D:\\pkg\\sub\\prereq.exe");
  RemoveAtExit(lists, world.Get());
  const std::vector<Text>& deleted = world.files.Deleted();
  // Making a script may delete files as well, so the record can be longer than the three listed
  // files and only its beginning is compared.
  ASSERT_GE(deleted.size(), 3u);
  EXPECT_EQ(std::vector<Text>(deleted.begin(), deleted.begin() + 3),
            (std::vector<Text>{u"C:\\T\\X\\deep\\er\\b.txt", u"C:\\T\\X\\a.cab",
                               u"D:\\pkg\\sub\\prereq.ini"}))
      << "in list order, before any script";
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\deep"));
  EXPECT_TRUE(world.files.IsFolder(u"C:\\T\\X")) << "the cleanup folder stays, even empty";
  // The configuration's folder lies outside: it is not touched, nor is the cleanup folder.
  EXPECT_EQ(world.files.RemoveAttempts(),
            (std::vector<Text>{u"C:\\T\\X\\deep\\er", u"C:\\T\\X\\deep"}));
}

// A junction or symbolic link below the cleanup folder leads anywhere: nothing is deleted through
// it, even one that a setup made after the lists were built.
TEST_F(RemovalTest, NoListedFileIsDeletedThroughALink) {
  world.files.AddFile(u"C:\\T\\X\\link\\d.txt", "another folder's");
  world.files.AddFile(u"C:\\T\\X\\late\\deeper\\e.txt", "another folder's");
  world.files.AddFile(u"C:\\T\\X\\plain\\f.txt", "ours");
  world.files.AddFile(u"C:\\T\\X\\g.txt", "ours");
  world.files.SetReparsePoint(u"C:\\T\\X\\link");
  Build(u"C:\\T\\X",
        Text(u"C:\\T\\X\\link\\d.txt") + kSep + u"C:\\T\\X\\late\\deeper\\e.txt" + kSep +
            u"C:\\T\\X\\plain\\f.txt" + kSep + u"C:\\T\\X\\g.txt",
        u"D:\\pkg\\prereq.exe");
  // This folder turns into a link only after the lists were built, so a check made while building
  // would miss it. The path has to be examined again just before each deletion, including the
  // folders above the file's own: e.txt sits one level below the link.
  world.files.SetReparsePoint(u"C:\\T\\X\\late");
  RemoveAtExit(lists, world.Get());
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\link\\d.txt"));
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\X\\late\\deeper\\e.txt"));
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\plain\\f.txt"));
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\g.txt"));
  for (const Text& removed : world.files.RemoveAttempts()) {
    EXPECT_EQ(removed, u"C:\\T\\X\\plain") << "only the emptied folder of a deleted file";
  }
}

// The whole script for the chainer file at C:\T\X\prereq.exe, the first temporary name.
const char kChainerScript[] =
    "@echo off \r\n"
    "setlocal EnableExtensions DisableDelayedExpansion\r\n"
    "set n=0\r\n"
    "ATTRIB -r \"C:\\T\\X\\prereq.exe\" \r\n"
    ":try \r\n"
    "del \"C:\\T\\X\\prereq.exe\" \r\n"
    "if not exist \"C:\\T\\X\\prereq.exe\" goto done\r\n"
    "set /a n+=1\r\n"
    "if %n% geq 300 goto done\r\n"
    "ping -n 2 127.0.0.1 >nul\r\n"
    "goto try\r\n"
    ":done\r\n"
    "ATTRIB -r \"C:\\Users\\u\\AppData\\Local\\Temp\\EXE1a2b.tmp.bat\" \r\n"
    "del \"C:\\Users\\u\\AppData\\Local\\Temp\\EXE1a2b.tmp.bat\" | cls";

TEST_F(RemovalTest, TheChainerFileScriptIsWrittenExactlyAndStartedHidden) {
  Build(u"C:\\T\\X", u"", u"C:\\T\\X\\prereq.exe");
  RemoveAtExit(lists, world.Get());
  ASSERT_EQ(world.shell.executed.size(), 1u);
  const fake::ShellExecuteCall& call = world.shell.executed[0];
  EXPECT_EQ(call.operation, u"open");
  EXPECT_EQ(call.file, kTemp + u"EXE1a2b.tmp.bat");
  EXPECT_EQ(call.parameters, u"");
  // Windows does not remove a folder that is the current directory of a running process, so a
  // script started in one of those folders would block its own work or that of a later script.
  EXPECT_EQ(call.directory, FolderOfPath(kTemp)) << "outside every folder it may remove";
  EXPECT_EQ(call.show, win::kSwHide);
  // The file may still be in use when the script starts, so deletion is repeated with a pause of
  // about a second from ping. The counter ends the loop after 300 tries, roughly five minutes, so
  // a file that stays locked cannot keep the script alive for ever. Its own deletion comes last
  // because the interpreter reads a batch file from disk as it runs.
  EXPECT_EQ(world.files.Contents(call.file), kChainerScript);
  EXPECT_FALSE(world.files.Exists(kTemp + u"EXE1a2b.tmp")) << "the reserved name is released";
}

TEST_F(RemovalTest, FolderScriptsFollowTheChainerScriptInnermostFirst) {
  Build(u"C:\\T\\X", u"", u"C:\\T\\X\\a\\sub\\prereq.exe");
  RemoveAtExit(lists, world.Get());
  ASSERT_EQ(world.shell.executed.size(), 3u);
  // The scripts are started in this order but do not wait for one another's end. Each has to name
  // its own target, and the inner folder must come before the one that holds it.
  const char* removals[] = {"del \"C:\\T\\X\\a\\sub\\prereq.exe\" \r\n",
                            "rd \"C:\\T\\X\\a\\sub\" \r\n", "rd \"C:\\T\\X\\a\" \r\n"};
  for (size_t i = 0; i < 3; ++i) {
    const fake::ShellExecuteCall& call = world.shell.executed[i];
    const std::string script = world.files.Contents(call.file);
    EXPECT_NE(script.find(removals[i]), std::string::npos) << script;
    EXPECT_EQ(call.directory, FolderOfPath(kTemp)) << "the interpreter sits in no folder to remove";
    EXPECT_NE(script.find("del \"" + Narrow(call.file) + "\" | cls"), std::string::npos)
        << "each script deletes itself";
  }
  EXPECT_NE(Scripts()[0], Scripts()[1]);
  EXPECT_NE(Scripts()[1], Scripts()[2]);
}

TEST_F(RemovalTest, ScriptsMadeWithinOneClockTickNeverShareAName) {
  // Temporary names derive from the clock, so within one tick a reserved name that has been
  // released can be handed out again. A second script with that name would replace the first, and
  // the chainer would stay on disk.
  world.files.tempNamesFromOneClockTick = true;
  Build(u"C:\\T\\X", u"", u"C:\\T\\X\\a\\sub\\prereq.exe");
  RemoveAtExit(lists, world.Get());
  ASSERT_EQ(world.shell.executed.size(), 3u);
  std::vector<Text> started;
  for (const fake::ShellExecuteCall& call : world.shell.executed) started.push_back(call.file);
  EXPECT_NE(started[0], started[1]);
  EXPECT_NE(started[1], started[2]);
  // The third pair needs its own check: the first name differing from the second, and the second
  // from the third, does not rule out that first and third are equal.
  EXPECT_NE(started[0], started[2]);
  EXPECT_NE(world.files.Contents(started[0]).find("del \"C:\\T\\X\\a\\sub\\prereq.exe\""),
            std::string::npos)
      << "the first script was not written over";
}

// In a batch file a single percent sign may start a variable, so %TMP% in a path would be replaced
// by its value. Doubled signs come out as one, and 50%%off names the folder 50%off again. This
// applies to the script's own path as much as to the targets.
TEST_F(RemovalTest, PercentSignsReachTheInterpreterDoubled) {
  world.files.tempPath = u"C:\\Temp%TMP%\\";
  world.files.AddFolder(u"C:\\Temp%TMP%");
  Build(u"C:\\T\\X", u"", u"C:\\T\\X\\50%off\\prereq.exe");
  RemoveAtExit(lists, world.Get());
  ASSERT_EQ(world.shell.executed.size(), 2u);
  const std::string file = world.files.Contents(world.shell.executed[0].file);
  EXPECT_NE(file.find("del \"C:\\T\\X\\50%%off\\prereq.exe\" \r\n"), std::string::npos) << file;
  EXPECT_NE(file.find("if not exist \"C:\\T\\X\\50%%off\\prereq.exe\" goto done"),
            std::string::npos);
  EXPECT_NE(file.find("del \"C:\\Temp%%TMP%%\\EXE1a2b.tmp.bat\" | cls"), std::string::npos);
  const std::string folder = world.files.Contents(world.shell.executed[1].file);
  EXPECT_NE(folder.find("rd \"C:\\T\\X\\50%%off\" \r\n"), std::string::npos) << folder;
  // The working directory goes to the shell call and not through the batch file, so its percent
  // signs stay single.
  EXPECT_EQ(world.shell.executed[1].directory, u"C:\\Temp%TMP%");
}

// The names in a folder, without the two dot entries.
std::vector<Text> NamesIn(fake::FakeFiles& files, const Text& folder) {
  std::vector<FindEntry> entries;
  // The star is added without a separator, so the folder has to be passed with its trailing
  // backslash.
  files.ListFolder(folder + u"*", &entries);
  std::vector<Text> names;
  for (const FindEntry& entry : entries) {
    if (entry.name != u"." && entry.name != u"..") names.push_back(entry.name);
  }
  return names;
}

TEST(RemovalScriptTest, ATemporaryFolderOutsideTheCodePageIsNamedByItsShortPath) {
  const Text user = U("C:\\Users\\Жук");
  const Text temp = user + u"\\AppData\\Local\\Temp\\";
  Scene scene;
  scene.world.files.tempPath = temp;
  scene.world.files.AddFolder(FolderOfPath(temp));
  // Only the user folder gets a short name. The expected script path shows it carried over to the
  // folders below, which keep their long names because those convert as they are.
  scene.world.files.SetShortPath(user, u"C:\\Users\\8F3A~1");
  scene.Build(u"C:\\T\\X", u"", u"C:\\T\\X\\prereq.exe");
  RemoveAtExit(scene.lists, scene.world.Get());
  ASSERT_EQ(scene.world.shell.executed.size(), 1u);
  const std::string script = scene.world.files.Contents(scene.world.shell.executed[0].file);
  EXPECT_NE(
      script.find("ATTRIB -r \"C:\\Users\\8F3A~1\\AppData\\Local\\Temp\\EXE1a2b.tmp.bat\" \r\n"
                  "del \"C:\\Users\\8F3A~1\\AppData\\Local\\Temp\\EXE1a2b.tmp.bat\" | cls"),
      std::string::npos)
      << script;
  EXPECT_EQ(script.find('?'), std::string::npos) << "a '?' would leave the script behind";

  // No short form that converts exactly: the script could not delete itself, so none is made.
  Scene without;
  without.world.files.tempPath = temp;
  without.world.files.AddFolder(FolderOfPath(temp));
  without.Build(u"C:\\T\\X", u"", u"C:\\T\\X\\prereq.exe");
  RemoveAtExit(without.lists, without.world.Get());
  EXPECT_TRUE(without.world.shell.executed.empty());
  // The check covers the reserved temporary name too, not just the script: giving up must leave
  // the folder as it was.
  EXPECT_EQ(NamesIn(without.world.files, temp), std::vector<Text>{}) << "nothing is left";
}

// With nothing else in the way there are three scripts: the chainer, sub and a. An extra file in
// sub cancels the script for sub alone, and an extra folder in a cancels the one for a, so either
// leaves two. Each folder is judged by what it holds besides the item before it.
TEST(RemoveAtExitTest, AFolderHoldingMoreThanTheNextItemGetsNoScript) {
  const struct {
    const char* what;
    std::vector<const char16_t*> extra;
    size_t scripts;
  } cases[] = {
      {"nothing else", {}, 3},
      // a holds only sub: its script waits for sub, which may yet be emptied by someone else.
      {"another file beside the chainer", {u"C:\\T\\X\\a\\sub\\other.txt"}, 2},
      {"another folder beside sub", {u"C:\\T\\X\\a\\keep\\k.txt"}, 2},
  };
  for (const auto& c : cases) {
    Scene scene;
    for (const char16_t* path : c.extra) scene.world.files.AddFile(path, "x");
    scene.Build(u"C:\\T\\X", u"", u"C:\\T\\X\\a\\sub\\prereq.exe");
    RemoveAtExit(scene.lists, scene.world.Get());
    EXPECT_EQ(scene.world.shell.executed.size(), c.scripts) << c.what;
  }
}

TEST_F(RemovalTest, NoScriptStartsWhenItCannotBeWrittenWhole) {
  Build(u"C:\\T\\X", u"", u"C:\\T\\X\\prereq.exe");
  // Each injected failure hits a later step: first no temporary name can be had, then the script
  // file cannot be opened. The same lists are used throughout, so a failed run must not use them
  // up.
  world.files.FailTempFileName(win::kErrorAccessDenied);
  RemoveAtExit(lists, world.Get());
  world.files.FailOpen(kTemp + u"EXE1a2b.tmp.bat", win::kErrorAccessDenied);
  RemoveAtExit(lists, world.Get());
  EXPECT_TRUE(world.shell.executed.empty());

  world.files.freeBytes = 100;  // the disk fills up in the middle of the script
  RemoveAtExit(lists, world.Get());
  EXPECT_TRUE(world.shell.executed.empty());
  // The second run already used the name ending in 1a2b, so the third works with 1a2c. Half a
  // script must neither be started nor stay behind.
  EXPECT_FALSE(world.files.Exists(kTemp + u"EXE1a2c.tmp.bat")) << "the cut-off script is removed";

  world.files.freeBytes = UINT64_MAX;
  RemoveAtExit(lists, world.Get());
  // With room on the disk again the same lists lead to one script, which shows that the empty
  // results above came from the failures and not from an empty list.
  EXPECT_EQ(world.shell.executed.size(), 1u);
}

TEST(ChainerRemovalTest, TheApplicationRemovesWhatItsSectionListsWhenItEnds) {
  fake::FakePlatform world;
  // The log is created before the application and outside its block, so it is still there while
  // the application is being destroyed.
  ChainerLog log(world.files, world.systemInfo, world.sync);
  // The path of the running module leads to the configuration: setup.ini is looked for beside
  // setup.exe.
  world.process.modulePath = u"C:\\T\\X\\sub\\setup.exe";
  world.files.AddFile(u"C:\\T\\X\\sub\\setup.exe", "MZ");
  world.files.AddFile(u"C:\\T\\X\\a.cab", "x");
  world.files.AddFile(u"C:\\T\\Y\\b.cab", "x");
  world.files.AddFile(
      u"C:\\T\\X\\sub\\setup.ini",
      testing::Utf16File(U("[GeneralOptions]\r\nOptions=q\r\n[PREREQ_CHAINER]\r\n"
                           "CleanupFolders=C:\\T\\X\r\nCleanupFiles=C:\\T\\X\\a.cab") +
                         kSep + U("C:\\T\\Y\\b.cab\r\n")));
  {
    // Removal belongs to the destruction of the application, not to Run. The inner block forces
    // that moment, so the checks before its end see an untouched world and those after it see the
    // result.
    ChainerApp app(world.Get(), log);
    app.Run();
    EXPECT_TRUE(world.shell.executed.empty()) << "nothing is removed before the end";
  }
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\sub\\setup.ini"));
  EXPECT_FALSE(world.files.Exists(u"C:\\T\\X\\a.cab"));
  EXPECT_TRUE(world.files.Exists(u"C:\\T\\Y\\b.cab"));
  // One script is for setup.exe and one for its folder sub. The cleanup folder X gets none,
  // although a.cab is gone from it.
  ASSERT_EQ(world.shell.executed.size(), 2u);
  EXPECT_NE(world.files.Contents(world.shell.executed[1].file).find("rd \"C:\\T\\X\\sub\" \r\n"),
            std::string::npos);
}

}  // namespace
}  // namespace prereq
