#include "engine/prereq_list_engine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "download/file_digest.h"
#include "fakes/fake_platform.h"
#include "log/chainer_log.h"
#include "reboot/interboot_context_store.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// A search that gives each prerequisite the state scripted for that pass.
class ScriptedSearch final : public PrerequisiteSearcher {
 public:
  explicit ScriptedSearch(PrereqList& list) : list_(list) {}
  std::map<size_t, PrereqState> recheckStates;
  std::vector<size_t> rechecked;
  void SearchAll() override {}
  void SearchPrerequisite(size_t index, bool recheck) override {
    if (!recheck) return;
    rechecked.push_back(index);
    auto it = recheckStates.find(index);
    if (it != recheckStates.end()) list_.Record(index).state = it->second;
  }

 private:
  PrereqList& list_;
};

class EngineTest : public ::testing::Test {
 protected:
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};
  InterbootContextStore store{world.registry, world.systemInfo, kInterbootContextKey};
  PrereqList list;
  ScriptedSearch search{list};

  size_t Add(PrereqState state, const char16_t* options = u"",
             PrereqKind kind = PrereqKind::KindSetupFile, const char16_t* location = u"setup.exe",
             int32_t exactSize = 0) {
    PrereqRecord r;
    r.name = u"P" + Text(1, char16_t(u'0' + list.Count()));
    r.state = state;
    r.options = options;
    r.kind = kind;
    r.location = location;
    r.exactSize = exactSize;
    list.Append(r);
    return list.Count() - 1;
  }
  PrereqListEngine Build(std::vector<Text> ownFiles = {}) {
    return PrereqListEngine::Build(EngineSetup{list, u"C:\\pkg", u"C:\\dl\\", store, search,
                                               world.Get(), log, formatter, facts, nullptr, nullptr,
                                               Text(), std::move(ownFiles)});
  }
  ValueFormatter formatter{world.Get()};
  OsFacts facts{world.systemInfo};
};

TEST_F(EngineTest, BuildSelectsWhatNeedsWorkAndActionsFollowTheEffectiveState) {
  const size_t found = Add(PrereqState::StateFound);
  const size_t install = Add(PrereqState::StateInstallFromPackage);
  const size_t download =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"http://h/a.exe");
  const size_t present =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"http://h/b.exe", 3);
  const size_t wrongSize =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"http://h/c.exe", 4);
  const size_t large =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"http://h/e.exe", 5);
  const size_t negative =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"http://h/f.exe", -1);
  const size_t fileUrl =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"file://C:\\pkg\\d.exe");
  const size_t site =
      Add(PrereqState::StateOpenSite, u"", PrereqKind::KindOpenSite, u"http://site");
  const size_t elsewhere = Add(PrereqState::StateNotApplicable);
  world.files.AddFile(u"C:\\dl\\b.exe", "abc");
  world.files.AddFile(u"C:\\dl\\c.exe", "abc");
  world.files.SetListedSize(u"C:\\dl\\e.exe", (uint64_t{1} << 32) + 5);
  world.files.SetListedSize(u"C:\\dl\\f.exe", 0xFFFFFFFFu);

  PrereqListEngine engine = Build();
  EXPECT_EQ(engine.ActionOf(found), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(install), PrereqState::StateInstallFromPackage);
  EXPECT_EQ(engine.ActionOf(download), PrereqState::StateMustDownload);
  EXPECT_EQ(engine.ActionOf(present), PrereqState::StateDownloaded) << "the size matches";
  EXPECT_EQ(engine.ActionOf(wrongSize), PrereqState::StateMustDownload) << "the size differs";
  EXPECT_EQ(engine.ActionOf(large), PrereqState::StateDownloaded)
      << "4 GiB + 5 bytes: the low 32 bits of the size count";
  EXPECT_EQ(engine.ActionOf(negative), PrereqState::StateDownloaded)
      << "an ExactSize of -1 names 4 GiB - 1 bytes";
  EXPECT_EQ(engine.ActionOf(fileUrl), PrereqState::StateDownloaded)
      << "file:// is never downloaded";
  EXPECT_EQ(engine.ActionOf(site), PrereqState::StateOpenSite);
  EXPECT_EQ(engine.ActionOf(elsewhere), PrereqState::StateNotSelected);
}

TEST_F(EngineTest, RecheckSearchesSelectedAndMandatoryPrerequisitesAndDeselectsFoundOnes) {
  const size_t a = Add(PrereqState::StateInstallFromPackage, u"m");
  const size_t b = Add(PrereqState::StateFound, u"m");
  const size_t c = Add(PrereqState::StateInstallFromPackage);
  Add(PrereqState::StateFound);
  Add(PrereqState::StateNotApplicable, u"m");
  PrereqListEngine engine = Build();
  EXPECT_FALSE(engine.AllMandatoryPresent());
  search.recheckStates = {{a, PrereqState::StateFound}, {c, PrereqState::StateInstallFromPackage}};
  engine.Recheck();
  EXPECT_EQ(search.rechecked, (std::vector<size_t>{a, b, c}));
  EXPECT_EQ(engine.ActionOf(a), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(b), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(c), PrereqState::StateInstallFromPackage);
  EXPECT_TRUE(engine.AllMandatoryPresent()) << "the one still missing is not mandatory";
}

// A parent found at the re-check deselects its dependants; a mandatory one among them is still
// judged by its own search, in either list order.
TEST_F(EngineTest, RecheckJudgesAMandatoryDependantOfAFoundParentByItsOwnSearch) {
  const struct {
    bool dependantFirst;
    PrereqState dependantAfter;
    bool present;
  } cases[] = {
      {false, PrereqState::StateInstallFromPackage, false},
      {true, PrereqState::StateInstallFromPackage, false},
      {false, PrereqState::StateFound, true},
      {true, PrereqState::StateFound, true},
  };
  for (const auto& c : cases) {
    list = PrereqList();
    search.rechecked.clear();
    const size_t first = Add(PrereqState::StateInstallFromPackage, c.dependantFirst ? u"m" : u"");
    const size_t second = Add(PrereqState::StateInstallFromPackage, c.dependantFirst ? u"" : u"m");
    const size_t parent = c.dependantFirst ? second : first;
    const size_t dependant = c.dependantFirst ? first : second;
    list.Record(dependant).parentPrereq = list.Record(parent).name;
    PrereqListEngine engine = Build();
    search.recheckStates = {{parent, PrereqState::StateFound}, {dependant, c.dependantAfter}};
    engine.Recheck();
    EXPECT_EQ(engine.AllMandatoryPresent(), c.present)
        << "dependant first " << c.dependantFirst << ", found " << !NeedsAction(c.dependantAfter);
    EXPECT_EQ(engine.ActionOf(dependant), PrereqState::StateNotSelected);
  }
}

TEST_F(EngineTest, MandatoryStillSelectedAfterRecheckIsMissing) {
  const size_t a =
      Add(PrereqState::StateMustDownload, u"xm", PrereqKind::KindUrl, u"http://h/a.exe");
  PrereqListEngine engine = Build();
  search.recheckStates = {{a, PrereqState::StateMustDownload}};
  engine.Recheck();
  EXPECT_FALSE(engine.AllMandatoryPresent());
  world.files.AddFile(u"C:\\dl\\a.exe", "x");
  engine.Recheck();
  EXPECT_EQ(engine.ActionOf(a), PrereqState::StateDownloaded)
      << "the downloaded flag is taken again";
}

// --- the passes ---

// Records what the passes report to a progress window, and cancels when told to.
class RecordingSink final : public ProgressSink {
 public:
  std::vector<std::string> events;
  bool cancelled = false;
  size_t cancelAfterSteps = SIZE_MAX;
  void SetStepCount(uint64_t steps) override { events.push_back("steps " + std::to_string(steps)); }
  void Finish() override { events.push_back("finish"); }
  void Step(TextView status) override {
    events.push_back(Narrow(status));
    if (--cancelAfterSteps == 0) cancelled = true;
  }
  // Kept apart from the steps: (received, total) of every download report.
  void ShowDownload(uint64_t received, uint64_t total) override {
    downloads.emplace_back(received, total);
  }
  bool IsCancelled() override { return cancelled; }
  bool IsPaused() override { return false; }
  std::vector<std::pair<uint64_t, uint64_t>> downloads;
};

constexpr char16_t kLog[] = u"C:\\logs\\run.log";
const std::string kSetupA(7000, 'a');

class PassTest : public EngineTest {
 protected:
  void SetUp() override {
    world.files.AddFolder(u"C:\\logs");
    world.files.AddFolder(u"C:\\dl");
    world.files.AddFolder(u"C:\\pkg");
    world.registry.SetString(RegistryRoot::LocalMachine, u"Software\\Microsoft\\Internet Explorer",
                             u"Version", u"11.0.9600.17843");
    log.EnableLogging(kLog);
  }
  size_t AddUrl(const char16_t* name, const char16_t* url, const char16_t* options = u"") {
    const size_t i = Add(PrereqState::StateMustDownload, options, PrereqKind::KindUrl, url);
    list.Record(i).name = name;
    return i;
  }
  size_t AddSetup(const char16_t* name, const char16_t* file, const char16_t* options = u"") {
    const size_t i =
        Add(PrereqState::StateInstallFromPackage, options, PrereqKind::KindSetupFile, file);
    list.Record(i).name = name;
    return i;
  }
  std::vector<Text> Messages() { return testing::LogMessages(world.files, kLog); }
  // The lines of the log that start with one of the labels, in order.
  std::vector<std::string> Lines(std::initializer_list<const char*> labels) {
    std::vector<std::string> lines;
    for (const Text& m : Messages()) {
      for (const char* label : labels) {
        if (Narrow(m).rfind(label, 0) == 0) {
          lines.push_back(Narrow(m));
          break;
        }
      }
    }
    return lines;
  }
  std::vector<std::string> Launched() {
    std::vector<std::string> files;
    for (const ShellExecuteInfo& info : world.shell.launched) {
      files.push_back(Narrow(info.file) +
                      (info.parameters.empty() ? "" : " " + Narrow(info.parameters)));
    }
    return files;
  }
};

TEST_F(PassTest, DownloadPassFetchesValidatesAndMarksEachQueuedFile) {
  world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
  world.internet.AddResource(u"h", 80, u"/b.exe", "bbb");
  const size_t a = AddUrl(u"A", u"http://h/a.exe");
  list.Record(a).md5 = u"3F6E8137EDAC32111F8ED79616C11057";  // upper case matches too
  list.Record(a).exactSize = 7000;
  const size_t b = AddUrl(u"B", u"http://h/b.exe");
  list.Record(b).folder = u"sub?renamed.exe";
  const size_t present = AddUrl(u"C", u"http://h/c.exe");
  world.files.AddFile(u"C:\\dl\\c.exe", "ccc");
  PrereqListEngine engine = Build();
  EXPECT_EQ(engine.RunDownloadPass(nullptr), 0);
  EXPECT_EQ(Lines({"Starting download", "Download", "Downloaded"}),
            (std::vector<std::string>{"Starting download of:A", "Download completed succesfully.",
                                      "Downloaded file was accepted.", "Starting download of:B",
                                      "Download completed succesfully.",
                                      "Downloaded file was accepted."}));
  EXPECT_EQ(world.files.Contents(u"C:\\dl\\a.exe"), kSetupA);
  EXPECT_EQ(world.files.Contents(u"C:\\dl\\sub\\renamed.exe"), "bbb");
  EXPECT_EQ(engine.ActionOf(a), PrereqState::StateDownloaded);
  EXPECT_EQ(engine.ActionOf(b), PrereqState::StateDownloaded);
  EXPECT_EQ(engine.ActionOf(present), PrereqState::StateDownloaded) << "never queued";
  EXPECT_EQ(world.internet.requests.size(), 2u);
  // The downloads go at the end of the run, with the folders they emptied; the file found
  // already downloaded was not fetched by this run and stays.
  engine.CleanupDownloads();
  EXPECT_FALSE(world.files.Exists(u"C:\\dl\\a.exe"));
  EXPECT_FALSE(world.files.Exists(u"C:\\dl\\sub"));
  EXPECT_TRUE(world.files.Exists(u"C:\\dl\\c.exe"));
  EXPECT_TRUE(world.files.Exists(u"C:\\dl"));
}

// A file at the download path counts as downloaded only when it passes the checks a download
// would; one that fails them is deleted and fetched again.
TEST_F(PassTest, AFileAlreadyAtTheDownloadPathIsCheckedLikeADownload) {
  const struct {
    const char* name;
    std::string planted;
    const char16_t* md5;
    bool fetched;
  } cases[] = {
      {"planted", std::string(7000, 'b'), u"3f6e8137edac32111f8ed79616c11057", true},
      {"the server's", kSetupA, u"3f6e8137edac32111f8ed79616c11057", false},
      {"no digest: the size decides", std::string(7000, 'b'), u"", false},
  };
  for (const auto& c : cases) {
    list = PrereqList();
    world.internet.requests.clear();
    world.shell.launched.clear();
    world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
    world.files.AddFile(u"C:\\dl\\a.exe", c.planted);
    const size_t a = AddUrl(u"A", u"http://h/a.exe");
    list.Record(a).exactSize = 7000;
    list.Record(a).md5 = c.md5;
    PrereqListEngine engine = Build();
    EXPECT_EQ(engine.ActionOf(a),
              c.fetched ? PrereqState::StateMustDownload : PrereqState::StateDownloaded)
        << c.name;
    engine.RunDownloadPass(nullptr);
    engine.RunInstallPass(nullptr);
    EXPECT_EQ(world.internet.requests.size(), c.fetched ? 1u : 0u) << c.name;
    EXPECT_EQ(Launched(), (std::vector<std::string>{"C:\\dl\\a.exe"})) << c.name;
    EXPECT_EQ(world.files.Contents(u"C:\\dl\\a.exe"), c.fetched ? kSetupA : c.planted) << c.name;
    world.files.DeleteFile(u"C:\\dl\\a.exe");
  }
}

// A download goes only into the download folder, as the system resolves the path, never through a
// link inside it, and never over the chainer or its configuration under any spelling: such a
// target fails before any request, as a download that failed.
TEST_F(PassTest, ATargetOutsideTheDownloadFolderOrOverTheChainerIsRefused) {
  world.files.AddFolder(u"C:\\windows");
  world.files.SetReparsePoint(u"C:\\dl\\link");  // say, a junction to C:\windows
  world.files.AddFolder(u"C:\\dl\\plain");
  const struct {
    const char16_t* url;
    const char16_t* folder;
    uint32_t error;  // 0: downloaded
  } cases[] = {
      {u"http://h/evil.cmd", u"..\\..\\windows?evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"sub\\..\\..\\windows", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"sub/../../windows", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"?..\\evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"... \\x?evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"\\..?evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"a\\\\..\\..?evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"link?evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"LINK\\deeper?evil.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"plain\\..\\link?evil.cmd", win::kErrorBadPathname},
      // A folder named like a device, at any depth: the file would go to the device.
      {u"http://h/evil.cmd", u"sub\\nul", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"con\\", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"a\\Aux.txt\\b?x.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"COM\u00B9?x.cmd", win::kErrorBadPathname},
      {u"http://h/evil.cmd", u"sub/LPT\u00B3", win::kErrorBadPathname},
      {u"http://h/prereq.exe", u"", win::kErrorAccessDenied},
      {u"http://h/evil.cmd", u"?PRER~USQ.EXE", win::kErrorAccessDenied},
      {u"http://h/evil.cmd", u"\\?prereq.exe", win::kErrorAccessDenied},
      {u"http://h/evil.cmd", u"?PREREQ.ini", win::kErrorAccessDenied},
      {u"http://h/evil.cmd", u"sub\\..\\.\\?prereq.exe", win::kErrorAccessDenied},
      {u"http://h/evil.cmd", u"kept?evil.cmd", 0},
      {u"http://h/evil.cmd", u"plain\\..\\kept?evil.cmd", 0},
  };
  const std::vector<Text> own{u"C:\\dl\\prereq.exe", u"C:\\dl\\prereq.ini"};
  for (const auto& c : cases) {
    list = PrereqList();
    world.internet.requests.clear();
    world.internet.AddResource(u"h", 80, u"/evil.cmd", "evil");
    world.internet.AddResource(u"h", 80, u"/prereq.exe", "other");
    world.files.AddFile(u"C:\\dl\\prereq.exe", "the chainer");
    world.files.AddFile(u"C:\\dl\\prereq.ini", "its configuration");
    world.files.SetShortPath(u"C:\\dl\\prereq.exe", u"C:\\dl\\PRER~USQ.EXE");
    const size_t i = AddUrl(u"Target", c.url);
    list.Record(i).folder = c.folder;
    PrereqListEngine engine = Build(own);
    EXPECT_EQ(engine.ActionOf(i), PrereqState::StateMustDownload)
        << Narrow(c.folder) << ": the chainer's file is not a download";
    const size_t before = Lines({"Download failed. Error:"}).size();
    engine.RunDownloadPass(nullptr);
    engine.RunInstallPass(nullptr);
    const std::vector<std::string> failed = Lines({"Download failed. Error:"});
    if (c.error == 0) {
      EXPECT_EQ(failed.size(), before) << Narrow(c.folder);
      EXPECT_EQ(world.files.Contents(u"C:\\dl\\kept\\evil.cmd"), "evil");
      world.files.DeleteFile(u"C:\\dl\\kept\\evil.cmd");
      continue;
    }
    EXPECT_TRUE(world.internet.requests.empty()) << Narrow(c.folder);
    ASSERT_EQ(failed.size(), before + 1) << Narrow(c.folder);
    EXPECT_EQ(failed.back(), "Download failed. Error:" + Narrow(log.ErrorText(c.error)));
    EXPECT_EQ(engine.ActionOf(i), PrereqState::StateNotSelected);
    EXPECT_FALSE(world.files.Exists(u"C:\\windows\\evil.cmd")) << Narrow(c.folder);
    EXPECT_FALSE(world.files.Exists(u"C:\\evil.cmd")) << Narrow(c.folder);
    EXPECT_EQ(world.files.Contents(u"C:\\dl\\prereq.exe"), "the chainer");
    EXPECT_EQ(world.files.Contents(u"C:\\dl\\prereq.ini"), "its configuration");
    EXPECT_TRUE(world.shell.launched.empty()) << Narrow(c.folder);
  }
}

// A file at the download path that fails its MD5 is deleted by the download pass that fetches it
// again, even when that download fails; a run that only searches, or whose passes never run,
// deletes nothing.
TEST_F(PassTest, AFileThatFailsItsChecksGoesOnlyWithTheDownloadPass) {
  world.internet.unresolvableHosts.insert(u"nowhere");
  world.files.AddFile(u"C:\\dl\\a.exe", std::string(7000, 'b'));
  const size_t a = AddUrl(u"A", u"http://nowhere/a.exe");
  list.Record(a).md5 = u"3f6e8137edac32111f8ed79616c11057";
  PrereqListEngine engine = Build();
  EXPECT_EQ(engine.ActionOf(a), PrereqState::StateMustDownload);
  engine.Recheck();
  EXPECT_TRUE(world.files.Exists(u"C:\\dl\\a.exe")) << "judged, never deleted, before the pass";
  engine.RunDownloadPass(nullptr);
  EXPECT_EQ(Lines({"Download failed. Error:"}).size(), 1u);
  EXPECT_FALSE(world.files.Exists(u"C:\\dl\\a.exe"));
  EXPECT_TRUE(world.shell.launched.empty());
}

TEST_F(PassTest, KeepFilesKeepsTheDownloads) {
  for (int32_t keep : {kKeepFilesComplete, kKeepFilesPrereqs}) {
    world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
    list = PrereqList();
    list.Options().keepFiles = keep;
    AddUrl(u"A", u"http://h/a.exe");
    PrereqListEngine engine = Build();
    engine.RunDownloadPass(nullptr);
    engine.CleanupDownloads();
    EXPECT_TRUE(world.files.Exists(u"C:\\dl\\a.exe")) << keep;
    world.files.DeleteFile(u"C:\\dl\\a.exe");
  }
}

TEST_F(PassTest, AFailedDownloadDeselectsItAndItsDependantsAndAMandatoryOneIsMissing) {
  world.internet.unresolvableHosts.insert(u"nowhere");
  const size_t parent = AddUrl(u"Parent", u"http://nowhere/p.exe", u"m");
  const size_t child = AddSetup(u"Child", u"child.exe", u"m");
  list.Record(child).parentPrereq = u"Parent";
  const size_t other = AddSetup(u"Other", u"other.exe");
  PrereqListEngine engine = Build();
  EXPECT_EQ(engine.RunDownloadPass(nullptr), 0);
  const std::vector<std::string> failed = Lines({"Download failed. Error:"});
  ASSERT_EQ(failed.size(), 1u);
  EXPECT_NE(failed[0], "Download failed. Error:") << "the error is named";
  EXPECT_EQ(engine.ActionOf(parent), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(child), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(other), PrereqState::StateInstallFromPackage);
  engine.RunInstallPass(nullptr);
  EXPECT_EQ(Launched(), (std::vector<std::string>{"C:\\pkg\\other.exe"}));
  engine.Recheck();
  // Both mandatory ones are still missing: the run must not report success.
  EXPECT_FALSE(engine.AllMandatoryPresent());
  // Searched again, and found once something else installed them: no longer missing.
  search.recheckStates = {{parent, PrereqState::StateFound}, {child, PrereqState::StateFound}};
  engine.Recheck();
  EXPECT_TRUE(engine.AllMandatoryPresent());
}

// A mandatory prerequisite that is never searched ("i") is taken as found at the re-check only
// when its setup started in this run: not after a failed or rejected download, an earlier setup
// that could not start, or a cancel before its turn.
TEST_F(PassTest, ANeverSearchedMandatoryOneIsPresentOnlyWhenItsSetupStarted) {
  enum class Way { Fails, Rejected, AfterAFailedStart, Cancelled, Downloaded, FromThePackage };
  const struct {
    const char* name;
    Way way;
    bool present;
  } cases[] = {
      {"download failed", Way::Fails, false},
      {"download rejected", Way::Rejected, false},
      {"an earlier setup could not start", Way::AfterAFailedStart, false},
      {"cancelled before its turn", Way::Cancelled, false},
      {"downloaded and launched", Way::Downloaded, true},
      {"launched from the package", Way::FromThePackage, true},
  };
  world.internet.unresolvableHosts.insert(u"nowhere");
  world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
  world.files.AddFile(u"C:\\pkg\\own.exe", "x");
  world.files.AddFile(u"C:\\pkg\\p.exe", "x");
  for (const auto& c : cases) {
    list = PrereqList();
    world.shell.launched.clear();
    if (c.way == Way::AfterAFailedStart) AddSetup(u"Missing", u"missing.exe");
    if (c.way == Way::Cancelled) AddSetup(u"First", u"own.exe");
    size_t p = 0;
    if (c.way == Way::Fails) {
      p = AddUrl(u"P", u"http://nowhere/a.exe", u"mi");
    } else if (c.way == Way::Rejected || c.way == Way::Downloaded) {
      p = AddUrl(u"P", u"http://h/a.exe", u"mi");
      list.Record(p).md5 = c.way == Way::Rejected ? u"00000000000000000000000000000000"
                                                  : u"3f6e8137edac32111f8ed79616c11057";
    } else {
      p = AddSetup(u"P", u"p.exe", u"mi");
    }
    const bool downloads = list.Record(p).kind == PrereqKind::KindUrl;
    // As the search answers for "i" at the re-check.
    search.recheckStates = {{p, PrereqState::StateFound}};
    PrereqListEngine engine = Build();
    if (c.way == Way::Cancelled) {
      RecordingSink sink;
      sink.cancelAfterSteps = 1;  // during the first setup
      engine.RunAllPasses(sink);
    } else {
      engine.RunDownloadPass(nullptr);
      engine.RunOpenSitesPass(nullptr);
      engine.RunInstallPass(nullptr);
    }
    engine.Recheck();
    EXPECT_EQ(engine.AllMandatoryPresent(), c.present) << c.name;
    const std::vector<std::string> launched = Launched();
    const bool ran = std::count(launched.begin(), launched.end(),
                                downloads ? "C:\\dl\\a.exe" : "C:\\pkg\\p.exe") != 0;
    EXPECT_EQ(ran, c.present) << c.name;
  }
}

// A file whose digest differs, and one whose body goes on past its ExactSize (stopped there, as a
// file of the wrong size), end the same way.
TEST_F(PassTest, ARejectedFileIsDeletedAndEndsThePassWhileOtherKindsStillInstall) {
  const struct {
    const char* name;
    const char16_t* md5;
    int32_t exactSize;
    std::vector<std::string> lines;
  } cases[] = {
      {"digest",
       u"00000000000000000000000000000000",
       0,
       {"Starting download of:A", "Download completed succesfully.",
        "Downloaded file was rejected.(Invalid size or MD5)."}},
      {"longer than ExactSize",
       u"",
       100,
       {"Starting download of:A", "Downloaded file was rejected.(Invalid size or MD5)."}},
  };
  for (const auto& c : cases) {
    list = PrereqList();
    world.internet.requests.clear();
    world.shell.launched.clear();
    const size_t earlier = Lines({"Starting download", "Download"}).size();
    world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
    world.internet.AddResource(u"h", 80, u"/b.exe", "bbb");
    const size_t a = AddUrl(u"A", u"http://h/a.exe");
    list.Record(a).folder = u"sub?";
    list.Record(a).md5 = c.md5;
    list.Record(a).exactSize = c.exactSize;
    const size_t b = AddUrl(u"B", u"http://h/b.exe");
    AddSetup(u"Local", u"local.exe");
    PrereqListEngine engine = Build();
    EXPECT_EQ(engine.RunDownloadPass(nullptr), 5) << c.name;
    const std::vector<std::string> lines = Lines({"Starting download", "Download"});
    EXPECT_EQ(std::vector<std::string>(lines.begin() + earlier, lines.end()), c.lines) << c.name;
    EXPECT_FALSE(world.files.Exists(u"C:\\dl\\sub\\a.exe")) << c.name;
    EXPECT_FALSE(world.files.Exists(u"C:\\dl\\sub\\a.exe.part")) << c.name;
    EXPECT_FALSE(world.files.Exists(u"C:\\dl\\sub")) << c.name;
    EXPECT_EQ(world.internet.requests.size(), 1u) << "nothing after the rejected file";
    EXPECT_EQ(engine.ActionOf(a), PrereqState::StateMustDownload) << "still selected";
    EXPECT_EQ(engine.ActionOf(b), PrereqState::StateMustDownload) << c.name;
    engine.RunInstallPass(nullptr);
    EXPECT_EQ(Launched(), (std::vector<std::string>{"C:\\pkg\\local.exe"})) << c.name;
  }
}

TEST_F(PassTest, ADownloadByAnotherSignerIsRejectedAsAWrongDigestAndACarriedOneIsNotStarted) {
  world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
  world.internet.AddResource(u"h", 80, u"/b.exe", "bbb");
  world.trust.AddSigned(kSetupA, u"Someone Else");
  world.files.AddFile(u"C:\\pkg\\carried.exe", "carried");
  world.trust.AddSigned("carried", u"Someone Else");
  world.files.AddFile(u"C:\\pkg\\later.exe", "later");
  const size_t a = AddUrl(u"A", u"http://h/a.exe");
  list.Record(a).signedBy = u"Example Vendor";
  AddUrl(u"B", u"http://h/b.exe");
  const size_t carried = AddSetup(u"Carried", u"carried.exe");
  list.Record(carried).signedBy = u"Example Vendor";
  AddSetup(u"Later", u"later.exe");
  PrereqListEngine engine = Build();
  EXPECT_EQ(engine.RunDownloadPass(nullptr), 5);
  EXPECT_EQ(Lines({"Downloaded file was"}),
            (std::vector<std::string>{"Downloaded file was rejected.(Invalid size or MD5)."}));
  EXPECT_FALSE(world.files.Exists(u"C:\\dl\\a.exe"));
  EXPECT_EQ(world.internet.requests.size(), 1u) << "nothing after the rejected file";
  engine.RunInstallPass(nullptr);
  EXPECT_TRUE(world.shell.launched.empty()) << "the pass ends at the carried setup";
  EXPECT_EQ(engine.Launches().lastLaunchError, win::kCertECnNoMatch);
}

// A download validated in the download pass may be changed before its turn comes: by an earlier
// setup, or by a later download that lands on the same path. It is checked again at its start.
TEST_F(PassTest, ADownloadChangedAfterItsValidationIsNotStarted) {
  const std::string pinned = "@echo pinned\r\n";
  world.files.AddFile(u"C:\\scratch.cmd", pinned);
  std::string sha;
  ASSERT_TRUE(FileSha256Hex(world.files, u"C:\\scratch.cmd", &sha));
  const struct {
    const char* what;
    bool earlierSetupWrites;  // else a second, unchecked download of the same name follows
  } cases[] = {
      {"an earlier setup overwrites it", true},
      {"another download lands on its path", false},
  };
  for (const auto& c : cases) {
    list = PrereqList();
    world.shell.launched.clear();
    world.files.DeleteFile(u"C:\\dl\\setup.cmd");
    world.internet.AddResource(u"h", 80, u"/pinned/setup.cmd", pinned);
    world.internet.AddResource(u"h", 80, u"/other/setup.cmd", "@echo other\r\n");
    if (c.earlierSetupWrites) {
      world.files.AddFile(u"C:\\pkg\\earlier.exe", "MZ");
      world.shell.SetProgram(u"C:\\pkg\\earlier.exe", [&](const ShellExecuteInfo&) {
        world.files.AddFile(u"C:\\dl\\setup.cmd", "@echo swapped\r\n");
        return 0u;
      });
    }
    const size_t pinnedOne = AddUrl(u"Pinned", u"http://h/pinned/setup.cmd");
    list.Record(pinnedOne).sha256 = Text(sha.begin(), sha.end());
    if (c.earlierSetupWrites) {
      AddSetup(u"Earlier", u"earlier.exe");
      // The setups run in list order: the earlier one first.
      std::swap(list.Record(0), list.Record(1));
    } else {
      AddUrl(u"Other", u"http://h/other/setup.cmd");
    }
    PrereqListEngine engine = Build();
    EXPECT_EQ(engine.RunDownloadPass(nullptr), 0) << c.what;
    engine.RunInstallPass(nullptr);
    EXPECT_EQ(Launched(), c.earlierSetupWrites ? std::vector<std::string>{"C:\\pkg\\earlier.exe"}
                                               : std::vector<std::string>{})
        << c.what;
    EXPECT_EQ(engine.Launches().lastLaunchError, win::kCryptEHashValue) << c.what;
  }
}

TEST_F(PassTest, EverySetupThatNamesItsSignersIsCheckedAtItsStartADownloadByEveryCheck) {
  const size_t carried = AddSetup(u"Carried", u"carried.exe");
  const size_t local = AddUrl(u"Local", u"file://E:\\pkg\\f.exe");
  const size_t downloaded = AddUrl(u"Done", u"http://h/d.exe");
  world.files.AddFile(u"C:\\dl\\d.exe", "d");
  world.trust.AddSigned("d", u"Example Vendor");  // found already downloaded, and it passes
  for (size_t i : {carried, local, downloaded}) {
    list.Record(i).signedBy = u"Example Vendor";
    list.Record(i).exactSize = 1;
  }
  PrereqListEngine engine = Build();
  engine.BuildLaunchList();
  std::vector<std::string> checked;
  for (const LaunchItem& item : engine.Launches().items) {
    checked.push_back(Narrow(item.name + u"|" + item.checks.signedBy) + "|" +
                      std::to_string(item.checks.exactSize));
  }
  EXPECT_EQ(checked, (std::vector<std::string>{"Carried|Example Vendor|0", "Local|Example Vendor|0",
                                               "Done|Example Vendor|1"}));
}

TEST_F(PassTest, TheCommandLineFieldIsChosenOnceByTheModeLetters) {
  struct Case {
    const char16_t* options;
    const char* expected;
  } cases[] = {{u"", "/full"}, {u"q", "/quiet"}, {u"b", "/basic"}, {u"qb", "/basic"}};
  for (const Case& c : cases) {
    list = PrereqList();
    list.Options().options = c.options;
    const size_t i = AddSetup(u"S", u"s.exe");
    list.Record(i).commandLine = u"/full";
    list.Record(i).noUiCommandLine = u"/quiet";
    list.Record(i).basicUiCommandLine = u"/basic";
    PrereqListEngine engine = Build();
    engine.BuildLaunchList();
    ASSERT_EQ(engine.Launches().items.size(), 1u);
    EXPECT_EQ(Narrow(engine.Launches().items[0].commandLine), c.expected) << Narrow(c.options);
  }
}

TEST_F(PassTest, LaunchPathsResolveAgainstThePackageAndTheDownloads) {
  world.environment.SetVariable(u"ARG", u"resolved");
  list.Options().options = u"q";
  const size_t relative = AddSetup(u"Relative", u"sub\\setup.exe");
  list.Record(relative).noUiCommandLine = u"%ARG%";
  AddSetup(u"Drive", u"D:\\x\\setup.exe");
  AddSetup(u"Unc", u"\\\\server\\share\\setup.exe");
  const size_t fileUrl = AddUrl(u"FileUrl", u"file://E:\\pkg\\f.exe", u"r");
  list.Record(fileUrl).noUiCommandLine = u"%ARG%";
  list.Record(fileUrl).retValPropName = u"FRet";
  const size_t downloaded = AddUrl(u"Done", u"http://h/d.exe");
  list.Record(downloaded).folder = u"d";
  world.files.AddFile(u"C:\\dl\\d\\d.exe", "d");
  AddUrl(u"NotYet", u"http://h/n.exe");
  PrereqListEngine engine = Build();
  engine.BuildLaunchList();
  std::vector<std::string> items;
  for (const LaunchItem& item : engine.Launches().items) {
    items.push_back(Narrow(item.name + u"|" + item.path + u"|" + item.commandLine + u"|" +
                           item.retValPropName + (item.rebootAfter ? u"|r" : u"")));
  }
  // A setup's command line is resolved when it is launched; a downloaded one's also here.
  EXPECT_EQ(items, (std::vector<std::string>{
                       "Relative|C:\\pkg\\sub\\setup.exe|%ARG%|",
                       "Drive|D:\\x\\setup.exe||",
                       "Unc|\\\\server\\share\\setup.exe||",
                       "FileUrl|E:\\pkg\\f.exe|resolved|FRet|r",
                       "Done|C:\\dl\\d\\d.exe||",
                   }));
}

TEST_F(PassTest, InstallPassRecordsExitCodesAndStopsAtAReboot) {
  AddSetup(u"A", u"a.exe");
  list.Record(0).retValPropName = u"Code";
  AddSetup(u"B", u"b.exe");
  list.Record(1).retValPropName = u"Code";
  AddSetup(u"C", u"c.exe", u"r");
  AddSetup(u"D", u"d.exe");
  for (const char16_t* f : {u"a.exe", u"b.exe", u"c.exe", u"d.exe"}) {
    world.files.AddFile(Text(u"C:\\pkg\\") + f, "x");
  }
  world.shell.SetExitCode(u"C:\\pkg\\a.exe", 3010);
  world.shell.SetExitCode(u"C:\\pkg\\b.exe", 0xC0000005u);
  PrereqListEngine engine = Build();
  engine.RunInstallPass(nullptr);
  EXPECT_EQ(Launched(),
            (std::vector<std::string>{"C:\\pkg\\a.exe", "C:\\pkg\\b.exe", "C:\\pkg\\c.exe"}));
  int32_t code = 0;
  ASSERT_EQ(store.GetNumber(u"Code", &code), kStoreDone);
  EXPECT_EQ(code, 3010) << "the first write stays";
  EXPECT_TRUE(engine.RebootInitiated());
  EXPECT_FALSE(engine.RebootRefused()) << "a silent run restarts without asking";
  EXPECT_EQ(world.process.exitWindowsRequests.size(), 1u);
}

TEST_F(PassTest, InstallPassEndsAtASetupThatCannotStartAndWhenTheSessionEnds) {
  AddSetup(u"Missing", u"missing.exe");
  AddSetup(u"Later", u"later.exe");
  world.files.AddFile(u"C:\\pkg\\later.exe", "x");
  PrereqListEngine engine = Build();
  engine.RunInstallPass(nullptr);
  EXPECT_EQ(Launched(), (std::vector<std::string>{"C:\\pkg\\missing.exe"}));
  EXPECT_EQ(engine.Launches().lastLaunchError, win::kErrorFileNotFound);
  world.shell.launched.clear();
  list.Record(0).state = PrereqState::StateFound;
  PrereqListEngine ending = Build();
  ending.SetSessionEnding();
  ending.RunInstallPass(nullptr);
  EXPECT_TRUE(world.shell.launched.empty());
}

TEST_F(PassTest, OpenSitesPassOpensEachPageOfAManualPrerequisite) {
  world.files.AddFolder(u"C:\\Users\\u\\AppData\\Local\\Temp");
  const size_t site =
      Add(PrereqState::StateOpenSite, u"", PrereqKind::KindOpenSite, u"http://example.test/page");
  Add(PrereqState::StateFound, u"", PrereqKind::KindOpenSite, u"http://example.test/found");
  Add(PrereqState::StateOpenSite, u"", PrereqKind::KindOpenSite,
      u"https://alice:s3cret@example.test/private");
  Add(PrereqState::StateOpenSite, u"", PrereqKind::KindOpenSite, u"https://TOKEN@example.test/t");
  PrereqListEngine engine = Build();
  engine.RunOpenSitesPass(nullptr);
  // A password is never logged, nor a user part without one (a token).
  EXPECT_EQ(Lines({"Launching URL:"}),
            (std::vector<std::string>{"Launching URL:http://example.test/page",
                                      "Launching URL:https://alice:***@example.test/private",
                                      "Launching URL:https://***@example.test/t"}));
  ASSERT_EQ(world.shell.executed.size(), 3u);
  EXPECT_NE(world.shell.executed[0].contents.find("URL=http://example.test/page"),
            std::string::npos);
  // The browser needs the password; the shortcut that held it is gone.
  EXPECT_NE(world.shell.executed[1].contents.find("URL=https://alice:s3cret@example.test/private"),
            std::string::npos);
  EXPECT_FALSE(world.files.Exists(world.shell.executed[1].file));
  EXPECT_EQ(engine.ActionOf(site), PrereqState::StateOpenSite);
}

TEST_F(PassTest, AllPassesReportTheirStepsToTheSinkAndFinish) {
  world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
  world.files.AddFolder(u"C:\\Users\\u\\AppData\\Local\\Temp");
  AddSetup(u"Local", u"local.exe");
  AddUrl(u"Remote", u"http://h/a.exe");
  Add(PrereqState::StateOpenSite, u"", PrereqKind::KindOpenSite, u"http://site.test/");
  list.Record(2).name = u"Site";
  Add(PrereqState::StateFound);
  world.files.AddFile(u"C:\\pkg\\local.exe", "x");
  PrereqListEngine engine = Build();
  RecordingSink sink;
  engine.RunAllPasses(sink);
  EXPECT_EQ(sink.events,
            (std::vector<std::string>{"steps 5", "Downloading Remote", "Opening site of Site",
                                      "Installing Local", "Installing Remote", "finish"}));
}

TEST_F(PassTest, ADownloadShowsItsBytesFromThePartFileOnAndTheNextFromZero) {
  world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
  world.internet.AddResource(u"h", 80, u"/b.exe", std::string(20000, 'b'));
  world.files.AddFile(u"C:\\dl\\a.exe.part", kSetupA.substr(0, 3000));
  AddUrl(u"First", u"http://h/a.exe");
  AddUrl(u"Second", u"http://h/b.exe");
  PrereqListEngine engine = Build();
  RecordingSink sink;
  engine.RunAllPasses(sink);
  ASSERT_FALSE(sink.downloads.empty());
  using Report = std::pair<uint64_t, uint64_t>;
  const auto second = std::find(sink.downloads.begin(), sink.downloads.end(), Report(0, 20000));
  ASSERT_NE(second, sink.downloads.end()) << "the second download starts from its first byte";
  EXPECT_EQ(sink.downloads.front(), Report(3000, 7000)) << "the bytes on disk come first";
  EXPECT_EQ(*(second - 1), Report(7000, 7000));
  EXPECT_EQ(sink.downloads.back(), Report(20000, 20000));
  for (auto it = sink.downloads.begin() + 1; it != sink.downloads.end(); ++it) {
    if (it != second) {
      EXPECT_GE(it->first, (it - 1)->first) << "never backwards within one";
    }
  }
}

TEST_F(PassTest, ACancelEndsThePassesWithoutFinishing) {
  world.internet.AddResource(u"h", 80, u"/a.exe", kSetupA);
  world.internet.AddResource(u"h", 80, u"/b.exe", "bbb");
  AddUrl(u"First", u"http://h/a.exe");
  AddUrl(u"Second", u"http://h/b.exe");
  AddSetup(u"Local", u"local.exe");
  PrereqListEngine engine = Build();
  RecordingSink sink;
  sink.cancelAfterSteps = 1;  // the user cancels during the first download
  engine.RunAllPasses(sink);
  EXPECT_EQ(sink.events, (std::vector<std::string>{"steps 6", "Downloading First"}));
  EXPECT_TRUE(world.shell.launched.empty());
  EXPECT_EQ(Lines({"Download was canceled."}).size(), 1u) << "once, however often it is asked";
}

}  // namespace
}  // namespace prereq
