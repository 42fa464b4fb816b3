#include "engine/internet_shortcut.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"

namespace prereq {
namespace {

class InternetShortcutTest : public ::testing::Test {
 protected:
  void SetUp() override { world.files.AddFolder(u"C:\\Temp"); }
  fake::FakePlatform world;
};

TEST_F(InternetShortcutTest, WritesAnAnsiShortcutBesideTheUniqueNameOpensItAndDeletesIt) {
  world.files.tempPath = u"C:\\Temp\\";
  OpenUrlInBrowser(world.Get(), u"http://example.test/get?id=3");
  ASSERT_EQ(world.shell.executed.size(), 1u);
  const fake::ShellExecuteCall call =
      world.shell.executed[0];  // a copy: the next call moves the record
  EXPECT_EQ(call.operation, u"open");
  EXPECT_EQ(call.show, win::kSwShow);
  EXPECT_TRUE(call.parameters.empty());
  EXPECT_TRUE(call.directory.empty());
  ASSERT_GT(call.file.size(), 4u);
  EXPECT_EQ(call.file.substr(0, 11), u"C:\\Temp\\URL");
  EXPECT_EQ(call.file.substr(call.file.size() - 8), u".tmp.url");
  // Exactly these bytes: no terminating zero, CR LF line ends.
  EXPECT_EQ(call.contents, "[InternetShortcut]\r\nURL=http://example.test/get?id=3\r\n");
  // The program the shell starts for it had time to read it; then it is gone (a URL may hold a
  // password), and so is the reserved name.
  EXPECT_EQ(call.wait, 10000u);
  EXPECT_EQ(call.mask, win::kSeeMaskNoCloseProcess | win::kSeeMaskNoAsync);
  EXPECT_TRUE(world.sync.sleeps.empty()) << "the process was waited for";
  EXPECT_FALSE(world.files.Exists(call.file));
  EXPECT_FALSE(world.files.Exists(call.file.substr(0, call.file.size() - 4)));
  OpenUrlInBrowser(world.Get(), u"http://second.test/");
  ASSERT_EQ(world.shell.executed.size(), 2u);
  EXPECT_NE(world.shell.executed[1].file, call.file) << "one shortcut per page";
}

// A browser that was already running takes the page and the shell hands back no process: the
// shortcut stays its full time all the same before it goes.
TEST_F(InternetShortcutTest, WithoutAProcessTheShortcutStaysItsFullTime) {
  world.files.tempPath = u"C:\\Temp\\";
  world.shell.executeGivesNoProcess = true;
  OpenUrlInBrowser(world.Get(), u"http://example.test/");
  ASSERT_EQ(world.shell.executed.size(), 1u);
  EXPECT_EQ(world.sync.sleeps, std::vector<uint32_t>{10000u});
  EXPECT_FALSE(world.files.Exists(world.shell.executed[0].file));
}

TEST_F(InternetShortcutTest, AnyFailureSkipsThePageSilently) {
  world.files.tempPath = u"";  // no temporary folder
  OpenUrlInBrowser(world.Get(), u"http://a.test/");
  world.files.tempPath = u"C:\\Temp\\";
  world.files.FailTempFileName(5);  // no unique name
  OpenUrlInBrowser(world.Get(), u"http://b.test/");
  world.files.tempPath = u"C:\\NoSuchFolder\\";
  OpenUrlInBrowser(world.Get(), u"http://c.test/");
  EXPECT_TRUE(world.shell.executed.empty());
}

}  // namespace
}  // namespace prereq
