/*
 * Follows a prerequisite through its search in a fake Windows: the system filter comes first, then
 * the language filter, the option that skips detection, and last the criteria. Tests append
 * records to a shared list, run one search or all of them, and compare the state left in the
 * record with the exact lines of the log. The registry's list of open requests shows whether
 * criteria were evaluated at all. A recheck replaces an earlier state, except for a record that a
 * filter has rejected, which keeps it.
 */
#include "detect/criteria_searcher.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::LogMessages;
using testing::U;

// No msi.dll: the search of these tests asks the installer nothing.
class NoInstaller final : public Installer {
 public:
  int calls = 0;
  bool Available() override {
    ++calls;
    return false;
  }
  // This and the two answers below are failures as well, so no installer criterion could find
  // anything here.
  uint32_t GetProductInfo(TextView, TextView, char16_t*, uint32_t*) override { return 1610; }
  uint32_t EnumRelatedProducts(TextView, uint32_t, char16_t*) override { return 1610; }
  int32_t LocateComponent(TextView, char16_t*, uint32_t*) override { return -1; }
};

const Text kFound = u"Search result:An acceptable version was found.";
const Text kFromPackage =
    u"Search result:No acceptable version found. It must be installed from package.";
const Text kDownload = u"Search result:No acceptable version found. It must be downloaded.";
const Text kSite =
    u"Search result:No acceptable version found. It must be downloaded manually from a site.";
// The fake system's language is 1033, so a list with only 1031 rejects a record and one that
// includes 1033 lets it pass.
const Text kLanguage = u"SystemDefault LangID=1033-English (United States)";

class PrerequisiteSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    world.files.AddFolder(u"C:\\logs");
    // The one key that criteria made with present set look for. Software\Absent is left out on
    // purpose, and a test that wants it adds it.
    world.registry.AddKey(RegistryRoot::CurrentUser, u"Software\\Present");
    log.EnableLogging(kLog);
  }

  // A record whose one criterion holds when present is true.
  size_t Add(TextView name, bool present, PrereqKind kind = PrereqKind::KindSetupFile,
             TextView options = u"") {
    // Builds a record with a single registry criterion and leaves the operator at its default.
    // Tests that need filters, more criteria or another search string change the record in the
    // list afterwards.
    PrereqRecord r;
    r.name = Text(name);
    r.kind = kind;
    r.options = Text(options);
    SearchCriterion c;
    c.type = SearchKeyExists;
    c.searchString = present ? u"HKCU\\Software\\Present" : u"HKCU\\Software\\Absent";
    r.criteria.push_back(c);
    list.Append(r);
    // Taken after the append, so the last place is the count less one. Tests use this index both
    // to search and to read the state.
    return list.Count() - 1;
  }
  PrereqState State(size_t i) const { return list.Record(i).state; }
  std::vector<Text> Logged() { return LogMessages(world.files, kLog); }

  const Text kLog = u"C:\\logs\\search.log";
  fake::FakePlatform world;
  NoInstaller installer;
  ChainerLog log{world.files, world.systemInfo, world.sync};
  ValueFormatter formatter{world.Get()};
  OsFacts facts{world.systemInfo};
  PrereqList list;
  // Must stay last: members are built in the order written, and the searcher is handed the list,
  // installer, formatter, facts and log declared above it.
  CriteriaSearcher search{list, world.Get(), installer, formatter, facts, log};
};

TEST_F(PrerequisiteSearchTest, FoundOrTheMissingStateOfItsKind) {
  // The last row has a kind outside the named ones, which ends like a setup file. The lines are
  // references to the constants above, which outlive the table.
  const struct {
    bool present;
    PrereqKind kind;
    PrereqState state;
    const Text& line;
  } cases[] = {
      {true, PrereqKind::KindSetupFile, PrereqState::StateFound, kFound},
      {true, PrereqKind::KindUrl, PrereqState::StateFound, kFound},
      {false, PrereqKind::KindSetupFile, PrereqState::StateInstallFromPackage, kFromPackage},
      {false, PrereqKind::KindUrl, PrereqState::StateMustDownload, kDownload},
      {false, PrereqKind::KindOpenSite, PrereqState::StateOpenSite, kSite},
      {false, static_cast<PrereqKind>(7), PrereqState::StateInstallFromPackage, kFromPackage},
  };
  std::vector<Text> expected;
  for (const auto& c : cases) {
    // The name uses the count before the append, which is the index Add then returns: the first
    // record is P0 at index 0. That lets the expected lines be built from i.
    const size_t i = Add(u"P" + UnsignedDecimal(list.Count()), c.present, c.kind);
    search.SearchPrerequisite(i, false);
    EXPECT_EQ(State(i), c.state) << i;
    expected.push_back(u"Searching for:P" + UnsignedDecimal(i));
    expected.push_back(c.line);
  }
  EXPECT_EQ(Logged(), expected);
}

TEST_F(PrerequisiteSearchTest, RejectedByTheFiltersItIsNeverSearchedAgain) {
  // All three records have a criterion that holds, so a state other than found can only come from
  // the filters.
  const size_t os = Add(u"Old runtime", true);
  list.Record(os).winNt64Versions = u"Windows Vista x64, Windows 7 x64 Service Pack 1";
  const size_t language = Add(U("Sprachpaket ü"), true);
  list.Record(language).languageList = u"1031;";
  const size_t both = Add(u"Both", true);
  list.Record(both).winNt64Versions = u"Windows 7 x64 Service Pack 1";
  list.Record(both).languageList = u"1031;";

  search.SearchAll();
  EXPECT_EQ(State(os), PrereqState::StateNotApplicable);
  EXPECT_EQ(State(language), PrereqState::StateNotApplicable);
  EXPECT_EQ(State(both), PrereqState::StateNotApplicable);
  // Four lines for three records: only the second gets as far as the language, which is logged
  // before the rejection.
  const std::vector<Text> expected = {
      u"Wrong OS or Os language for:Old runtime", kLanguage,
      u"Wrong OS or Os language for:" + U("Sprachpaket ü"),
      u"Wrong OS or Os language for:Both",  // the language is not asked once the OS rejects
  };
  EXPECT_EQ(Logged(), expected);

  // With its list emptied, this record would pass if the filters ran again. The earlier state
  // alone has to hold it back, even on a recheck.
  list.Record(os).winNt64Versions.clear();
  world.registry.openRequests.clear();
  search.SearchPrerequisite(os, true);
  search.SearchPrerequisite(language, false);
  EXPECT_EQ(State(os), PrereqState::StateNotApplicable);
  EXPECT_EQ(Logged().size(), expected.size()) << "nothing more is logged";
  EXPECT_TRUE(world.registry.openRequests.empty());
}

TEST_F(PrerequisiteSearchTest, ALanguageThatMatchesIsLoggedBeforeTheSearch) {
  const size_t i = Add(u"English pack", true);
  // The match is the second entry, so the whole list has to be walked, and the semicolon at the
  // end must do no harm.
  list.Record(i).languageList = u"1031;1033;";
  search.SearchPrerequisite(i, false);
  EXPECT_EQ(State(i), PrereqState::StateFound);
  EXPECT_EQ(Logged(), (std::vector<Text>{kLanguage, u"Searching for:English pack", kFound}));
}

TEST_F(PrerequisiteSearchTest, SkippingDetectionIsMissingFirstAndFoundAtTheRecheck) {
  // The letter i is what skips detection; a later test uses it alone. The criterion would hold, so
  // the missing state at first comes from the option and not from the registry.
  const size_t i = Add(u"Always", true, PrereqKind::KindUrl, u"mi");
  search.SearchPrerequisite(i, false);
  EXPECT_EQ(State(i), PrereqState::StateMustDownload);
  EXPECT_TRUE(world.registry.openRequests.empty()) << "the criteria are never evaluated";
  search.SearchPrerequisite(i, true);
  EXPECT_EQ(State(i), PrereqState::StateFound);
  EXPECT_TRUE(world.registry.openRequests.empty());
  // The recheck writes its heading but no result line, unlike an ordinary search, which writes
  // both.
  EXPECT_EQ(Logged(),
            (std::vector<Text>{u"Searching for:Always", kDownload, u"Searching for:Always"}));
}

TEST_F(PrerequisiteSearchTest, ARecheckSearchesAgainAndOverwritesTheState) {
  const size_t i = Add(u"Runtime", false, PrereqKind::KindUrl);
  search.SearchPrerequisite(i, false);
  EXPECT_EQ(State(i), PrereqState::StateMustDownload);
  // Plays the installation that happens between the two searches. Without the recheck the record
  // would still say that it must be downloaded.
  world.registry.AddKey(RegistryRoot::CurrentUser, u"Software\\Absent");
  search.SearchPrerequisite(i, true);
  EXPECT_EQ(State(i), PrereqState::StateFound);
  EXPECT_EQ(Logged(), (std::vector<Text>{u"Searching for:Runtime", kDownload,
                                         u"Searching for:Runtime", kFound}));
}

TEST_F(PrerequisiteSearchTest, TheOptionLetterXAsksForThe64BitView) {
  // The three records look for this same key and differ only in their options: none, x and X. Only
  // the one that asks for the 64-bit view can see it.
  world.registry.SetOnlyIn64BitView(RegistryRoot::LocalMachine, u"Software\\Wide");
  const size_t narrow = Add(u"Narrow", true);
  list.Record(narrow).criteria[0].searchString = u"HKLM\\Software\\Wide";
  const size_t wide = Add(u"Wide", true, PrereqKind::KindSetupFile, u"x");
  list.Record(wide).criteria[0].searchString = u"HKLM\\Software\\Wide";
  const size_t upper = Add(u"Upper", true, PrereqKind::KindSetupFile, u"X");
  list.Record(upper).criteria[0].searchString = u"HKLM\\Software\\Wide";
  search.SearchAll();
  EXPECT_EQ(State(narrow), PrereqState::StateInstallFromPackage);
  EXPECT_EQ(State(wide), PrereqState::StateFound);
  EXPECT_EQ(State(upper), PrereqState::StateInstallFromPackage)
      << "option letters are case-sensitive";
}

TEST_F(PrerequisiteSearchTest, TheDecisionNamesTheFilterOrTheCriterionThatDecided) {
  using By = SearchDecision::By;
  const size_t os = Add(u"Os", true);
  list.Record(os).winNt64Versions = u"Windows 7 x64 Service Pack 1";
  const size_t language = Add(u"Language", true);
  list.Record(language).languageList = u"1031;";
  const size_t skip = Add(u"Skip", true, PrereqKind::KindSetupFile, u"i");
  // Operator 0 stops at the first criterion that fails, 1 at the first that holds.
  const size_t all = Add(u"All", false);
  // Record 0 lends its criterion that holds. It stands second, after one that fails, so operator 0
  // must stop with one evaluated and never reach it.
  list.Record(all).criteria.push_back(list.Record(0).criteria[0]);
  const size_t any = Add(u"Any", true);
  list.Record(any).op = 1;
  // The reverse of the record before: the first criterion holds and the failing one behind it must
  // not be evaluated under operator 1.
  list.Record(any).criteria.push_back(list.Record(all).criteria[0]);
  const size_t none = Add(u"None", true);
  // Without criteria the decision still counts as made by them, with nothing evaluated.
  list.Record(none).criteria.clear();
  const struct {
    size_t index;
    By by;
    size_t evaluated;
    bool lastMet;
  } cases[] = {
      {os, By::SystemFilter, 0, false},    {language, By::LanguageFilter, 0, false},
      {skip, By::SkipDetection, 0, false}, {all, By::Criteria, 1, false},
      {any, By::Criteria, 1, true},        {none, By::Criteria, 0, false},
  };
  for (const auto& c : cases) {
    SearchDecision decision;
    // Three stale entries go in. If the search only appended, the sizes below would be 3 or 4
    // instead of 0 or 1.
    decision.evaluated.resize(3);  // a decision is made afresh
    search.SearchPrerequisite(c.index, false, &decision);
    EXPECT_EQ(decision.by, c.by) << c.index;
    // Stops the test on a wrong size, since back() on an empty vector is undefined.
    ASSERT_EQ(decision.evaluated.size(), c.evaluated) << c.index;
    if (c.evaluated > 0) {
      EXPECT_EQ(decision.evaluated.back().met, c.lastMet) << c.index;
    }
  }
  SearchDecision again;
  // The loop above has already rejected this record, so even a recheck names the earlier rejection
  // as the reason.
  search.SearchPrerequisite(os, true, &again);
  EXPECT_EQ(again.by, By::NotSearchedAgain);
}

TEST_F(PrerequisiteSearchTest, WithoutLoggingNothingIsWritten) {
  // A second platform, whose log is never enabled. The list and the installer are those of the
  // fixture.
  fake::FakePlatform quiet;
  ChainerLog off(quiet.files, quiet.systemInfo, quiet.sync);
  ValueFormatter quietFormatter(quiet.Get());
  OsFacts quietFacts(quiet.systemInfo);
  CriteriaSearcher quietSearch(list, quiet.Get(), installer, quietFormatter, quietFacts, off);
  Add(u"A", false);
  // One record ends at the language filter and the other runs the full search, so both ways of
  // writing to the log are passed. Their criteria touch only the registry, so a file call could
  // come only from logging.
  list.Record(0).languageList = u"1031;";
  Add(u"B", false);
  quietSearch.SearchAll();
  EXPECT_EQ(State(0), PrereqState::StateNotApplicable);
  EXPECT_EQ(State(1), PrereqState::StateInstallFromPackage);
  EXPECT_TRUE(quiet.files.calls.empty());
}

TEST_F(PrerequisiteSearchTest, AConfigurationIsSearchedInListOrder) {
  // The upper half of the number is the major version, so the file is 4.0 and falls short of the
  // VerMin1 of 4.5 below.
  world.files.SetFileVersion(u"C:\\windows\\system32\\msiexec.exe", 4u << 16, 0);
  world.registry.SetString(RegistryRoot::LocalMachine, u"Software\\Maker", u"Version", u"2.5");
  IniFile ini;
  // Installer 4.5 is missing and has a Url, so it must be downloaded. Maker Runtime uses operator
  // 1: its first key does not exist, but the value 2.5 reaches 2.0, so it is found. Maker Site
  // passes the language filter, but 2.5 does not satisfy M3.0, so its site is to be opened.
  ini.ParseIniText(
      u"[PREREQUISITES]\r\nApp1=Installer 4.5\r\nApp2=Maker Runtime\r\nApp3=Maker Site\r\n"
      u"[Installer 4.5]\r\nUrl=http://example.invalid/msi45.exe\r\nSearchType1=0\r\n"
      u"SearchString1=[SystemFolder]msiexec.exe\r\nVerMin1=4.5\r\n"
      u"[Maker Runtime]\r\nSetupFile=runtime.exe\r\nOperator=1\r\nSearchType1=5\r\n"
      u"SearchString1=HKLM\\Software\\Nothing\r\nSearchType2=2\r\n"
      u"SearchString2=HKLM\\Software\\Maker\\Version\r\nVerMin2=2.0\r\n"
      u"[Maker Site]\r\nOpenSite=http://example.invalid/\r\nLanguageList=1033\r\n"
      u"SearchType1=9\r\nSearchString1=HKLM\\Software\\Maker\\Version\r\nRefContent1=M3.0\r\n");
  PrereqList read;
  ReadPrerequisites(ini, read, formatter);
  ASSERT_EQ(read.Count(), 3u);
  CriteriaSearcher over(read, world.Get(), installer, formatter, facts, log);
  over.SearchAll();
  EXPECT_EQ(read.Record(0).state, PrereqState::StateMustDownload);
  EXPECT_EQ(read.Record(1).state, PrereqState::StateFound);
  EXPECT_EQ(read.Record(2).state, PrereqState::StateOpenSite);
  // The language line appears once, before the third heading, because only that record has a
  // language list.
  EXPECT_EQ(Logged(), (std::vector<Text>{u"Searching for:Installer 4.5", kDownload,
                                         u"Searching for:Maker Runtime", kFound, kLanguage,
                                         u"Searching for:Maker Site", kSite}));
}

}  // namespace
}  // namespace prereq
