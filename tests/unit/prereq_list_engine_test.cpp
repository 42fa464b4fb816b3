#include "engine/prereq_list_engine.h"

#include <gtest/gtest.h>

#include <map>

#include "fakes/fake_platform.h"
#include "log/chainer_log.h"
#include "reboot/interboot_context_store.h"

namespace prereq {
namespace {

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
  PrereqListEngine Build() {
    return PrereqListEngine::Build(
        EngineSetup{list, u"C:\\pkg\\", u"C:\\dl\\", store, search, world.files, log});
  }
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
  const size_t fileUrl =
      Add(PrereqState::StateMustDownload, u"", PrereqKind::KindUrl, u"file://C:\\pkg\\d.exe");
  const size_t site =
      Add(PrereqState::StateOpenSite, u"", PrereqKind::KindOpenSite, u"http://site");
  const size_t elsewhere = Add(PrereqState::StateNotApplicable);
  world.files.AddFile(u"C:\\dl\\b.exe", "abc");
  world.files.AddFile(u"C:\\dl\\c.exe", "abc");

  PrereqListEngine engine = Build();
  EXPECT_EQ(engine.ActionOf(found), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(install), PrereqState::StateInstallFromPackage);
  EXPECT_EQ(engine.ActionOf(download), PrereqState::StateMustDownload);
  EXPECT_EQ(engine.ActionOf(present), PrereqState::StateDownloaded) << "the size matches";
  EXPECT_EQ(engine.ActionOf(wrongSize), PrereqState::StateMustDownload) << "the size differs";
  EXPECT_EQ(engine.ActionOf(fileUrl), PrereqState::StateDownloaded)
      << "file:// is never downloaded";
  EXPECT_EQ(engine.ActionOf(site), PrereqState::StateOpenSite);
  EXPECT_EQ(engine.ActionOf(elsewhere), PrereqState::StateNotSelected);
}

TEST_F(EngineTest, RecheckSearchesOnlySelectedPrerequisitesAndDeselectsFoundOnes) {
  const size_t a = Add(PrereqState::StateInstallFromPackage, u"m");
  const size_t b = Add(PrereqState::StateFound, u"m");
  const size_t c = Add(PrereqState::StateInstallFromPackage);
  PrereqListEngine engine = Build();
  EXPECT_FALSE(engine.AllMandatoryPresent());
  search.recheckStates = {{a, PrereqState::StateFound}, {c, PrereqState::StateInstallFromPackage}};
  engine.Recheck();
  EXPECT_EQ(search.rechecked, (std::vector<size_t>{a, c}));
  EXPECT_EQ(engine.ActionOf(a), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(b), PrereqState::StateNotSelected);
  EXPECT_EQ(engine.ActionOf(c), PrereqState::StateInstallFromPackage);
  EXPECT_TRUE(engine.AllMandatoryPresent()) << "the one still missing is not mandatory";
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

}  // namespace
}  // namespace prereq
