// The run-long caches asked by two threads at once, as the search's worker and the window thread
// will: both get the one answer, and the first use is synchronised (the host-tsan preset reports
// a data race of an unsynchronised first use, which the plain builds cannot see).
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "fakes/fake_platform.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// Families that answer the same on every call and record nothing, like the system's own: so the
// only shared state the threads touch is that of the code under test.
class SteadySystemInfo final : public SystemInfo {
 public:
  LocalTime GetLocalTime() override { return LocalTime(); }
  LocalTime GetSystemTime() override { return LocalTime(); }
  OsVersionRecord GetVersionEx() override {
    OsVersionRecord v;
    v.queried = v.extended = true;
    v.majorVersion = 6;
    v.minorVersion = 1;
    v.buildNumber = 7601;
    v.platformId = 2;
    v.servicePackMajor = 1;
    v.productType = 1;
    v.csdVersion = u"Service Pack 1";
    return v;
  }
  uint32_t GetVersion() override { return 0x1DB10106u; }
  bool IsWow64Process(bool* wow64) override {
    *wow64 = true;
    return true;
  }
  uint16_t GetSystemDefaultLangID() override { return 1033; }
  bool GetLocaleInfo(uint32_t, uint32_t, Text*) override { return false; }
  bool DisableWow64FsRedirection(void**) override { return false; }
  bool RevertWow64FsRedirection(void*) override { return false; }
  bool FormatMessage(uint32_t, uint32_t, Text*) override { return false; }
  std::string ToAnsi(TextView, bool* exact) override {
    if (exact != nullptr) *exact = false;
    return std::string();
  }
};

class SteadyEnvironment final : public Environment {
 public:
  bool Variable(TextView name, Text* value) override {
    if (name != u"APPDATA") return false;
    *value = u"C:\\Users\\u\\AppData\\Roaming";
    return true;
  }
  Text SystemDirectory() override { return u"C:\\windows\\system32"; }
  Text WindowsDirectory() override { return u"C:\\windows"; }
  bool UserName(Text*) override { return false; }
};

// An old shell: no special folders of its own, shfolder knows the program folder only, and the
// libraries are older than version 5, so a folder may also fall back to the environment.
class OldShell final : public Shell {
 public:
  std::unique_ptr<ItemIdList> SpecialFolderLocation(int32_t) override { return nullptr; }
  std::unique_ptr<ShfolderLibrary> LoadShfolder() override {
    return std::make_unique<ProgramFilesOnly>();
  }
  uint32_t LibraryMajorVersion(TextView) override { return 4; }
  uint32_t ShellExecute(TextView, TextView, TextView, TextView, int32_t) override { return 0; }
  bool ShellExecuteExAndWait(const ShellExecuteInfo&, uint32_t*, uint32_t* error) override {
    *error = win::kErrorFileNotFound;
    return false;
  }
  bool ShellExecuteExWithin(const ShellExecuteInfo&, uint32_t, uint32_t* error, bool*) override {
    *error = win::kErrorFileNotFound;
    return false;
  }

 private:
  class ProgramFilesOnly final : public ShfolderLibrary {
   public:
    bool FolderPath(int32_t csidl, Text* path) override {
      if (csidl != win::kCsidlProgramFiles) return false;
      *path = u"C:\\Program Files";
      return true;
    }
  };
};

// Runs every job on a thread of its own, all released at once, and waits for them.
void RunTogether(const std::vector<std::function<void()>>& jobs) {
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (const auto& job : jobs) {
    threads.emplace_back([&go, &job] {
      while (!go.load()) std::this_thread::yield();
      job();
    });
  }
  go.store(true);
  for (std::thread& thread : threads) thread.join();
}

TEST(SharedCachesTest, TheFactsAboutWindowsAreTheSameForTwoThreadsAskingFirst) {
  for (int round = 0; round < 20; ++round) {
    SteadySystemInfo system;
    OsFacts facts(system);
    Text names[2];
    int kinds[2] = {};
    bool atLeast[2] = {};
    auto ask = [&](int i) {
      return [&, i] {
        names[i] = facts.IdentifyOs();
        kinds[i] = facts.OsKind();
        atLeast[i] = facts.WindowsAtLeast(6, 1, 1, 7601) && facts.IsWow64();
      };
    };
    RunTogether({ask(0), ask(1)});
    for (int i = 0; i < 2; ++i) {
      EXPECT_EQ(Narrow(names[i]), "Windows 7 x64 Service Pack 1");
      EXPECT_EQ(kinds[i], kOsKindNt64);
      EXPECT_TRUE(atLeast[i]);
    }
  }
}

TEST(SharedCachesTest, FormattingOnTwoThreadsResolvesTheFoldersOnceForBoth) {
  for (int round = 0; round < 20; ++round) {
    fake::FakePlatform world;
    world.process.modulePath = u"C:\\pkg\\prereq.exe";
    SteadyEnvironment environment;
    OldShell shell;
    Platform platform{world.files,       world.process,    world.sync,      world.registry,
                      world.com,         world.systemInfo, environment,     shell,
                      world.versionInfo, world.internet,   world.installer, world.ui,
                      world.trust};
    ValueFormatter formatter(platform);
    const Text text = u"[SETUPEXEDIR]|[ProgramFilesFolder]|[AppDataFolder]";
    Text formatted[2];
    auto format = [&](int i) { return [&, i] { formatted[i] = formatter.FormatValue(text); }; };
    RunTogether({format(0), format(1)});
    for (const Text& result : formatted) {
      EXPECT_EQ(Narrow(result), "C:\\pkg\\|C:\\Program Files\\|C:\\Users\\u\\AppData\\Roaming\\");
    }
  }
}

}  // namespace
}  // namespace prereq
