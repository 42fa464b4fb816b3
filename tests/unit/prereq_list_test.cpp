/*
 * Checks how a prerequisite list is read from ini text, how folder options turn into paths, and
 * how selecting one record spreads to its parents and dependants. The reading tests parse text
 * into an IniFile, pass it to the readers and inspect the resulting records or options. The
 * selection tests skip the ini step and append records with chosen states. A randomised test runs
 * PrereqList::Select beside a small recursive model and compares both the flags and the logged
 * messages, and a very long chain tests the depth the walk can handle. Platform access goes
 * through a fake, so the temp folder and the log file are under the tests' control.
 */
#include "config/prereq_list.h"

#include <gtest/gtest.h>

#include <random>

#include "config/package_folders.h"
#include "fakes/fake_platform.h"
#include "log/chainer_log.h"
#include "machine/value_formatter.h"
#include "text/text_format.h"
#include "unit/log_lines.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

class PrereqListTest : public ::testing::Test {
 protected:
  // Declared before the formatter, which is constructed from it; members are initialised in
  // declaration order.
  fake::FakePlatform world;
  ValueFormatter formatter{world.Get()};
  PrereqList list;

  // Fills the fixture's one list, so a test that reads several texts assigns a fresh PrereqList
  // before each.
  void Read(const std::string& text) {
    IniFile ini;
    ini.ParseIniText(U(text));
    ReadPrerequisites(ini, list, formatter);
  }
  std::string Names() const {
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) out += (i ? "," : "") + Narrow(list.Record(i).name);
    return out;
  }
};

TEST_F(PrereqListTest, ReadingStopsAtTheFirstGapOrBadDefinition) {
  const struct {
    const char* what;
    const char* text;
    const char* names;
    ListEnd reason;
    // The App number at which reading stopped, counted from 1; for a list that simply ends, it is
    // one past the last entry.
    uint32_t number;
    // The number of the search criterion that stopped the reading, counted from 1, or 0 when the
    // cause was not a criterion. In the SearchType2 case, App2 gives number 2 and its second
    // criterion gives 2; B is dropped whole although its first criterion is complete, and C is not
    // reached.
    uint32_t criterion;
  } cases[] = {
      {"gap in the numbering",
       "[PREREQUISITES]\r\nApp1=A\r\nApp3=C\r\n[A]\r\nSetupFile=a\r\n[C]\r\nSetupFile=c", "A",
       ListEnd::NoAppKey, 2, 0},
      {"no section of that name",
       "[PREREQUISITES]\r\nApp1=A\r\nApp2=B\r\nApp3=C\r\n[A]\r\nUrl=u\r\n[C]\r\nUrl=c", "A",
       ListEnd::NoSection, 2, 0},
      {"no location key",
       "[PREREQUISITES]\r\nApp1=A\r\nApp2=B\r\n[A]\r\nOpenSite=s\r\n[B]\r\nCommandLine=x", "A",
       ListEnd::NoLocation, 2, 0},
      {"type without search string",
       "[PREREQUISITES]\r\nApp1=A\r\nApp2=B\r\nApp3=C\r\n[A]\r\nSetupFile=a\r\n[B]\r\nSetupFile="
       "b\r\n"
       "SearchType1=1\r\nSearchString1=x\r\nSearchType2=1\r\n[C]\r\nSetupFile=c",
       "A", ListEnd::NoSearchString, 2, 2},
      {"no list section", "[A]\r\nSetupFile=a", "", ListEnd::NoListSection, 1, 0},
      {"names are exact", "[PREREQUISITES]\r\napp1=A\r\n[A]\r\nSetupFile=a", "", ListEnd::NoAppKey,
       1, 0},
      {"the end of the list", "[PREREQUISITES]\r\nApp1=A\r\n[A]\r\nSetupFile=a", "A",
       ListEnd::NoAppKey, 2, 0},
  };
  for (const auto& c : cases) {
    list = PrereqList();
    Read(c.text);
    EXPECT_EQ(Names(), c.names) << c.what;
    // The same text goes through the reader that takes no formatter. It has to accept the same
    // number of entries, and it also reports why and where it stopped. A gap and the normal end
    // both give NoAppKey, so the reason alone does not tell them apart.
    PrereqList asWritten;
    IniFile ini;
    ini.ParseIniText(U(c.text));
    const ListStop stop = ReadPrerequisitesAsWritten(ini, asWritten);
    EXPECT_EQ(asWritten.Count(), list.Count()) << c.what;
    EXPECT_EQ(stop.reason, c.reason) << c.what;
    EXPECT_EQ(stop.number, c.number) << c.what;
    EXPECT_EQ(stop.criterion, c.criterion) << c.what;
  }
}

TEST_F(PrereqListTest, RecordFieldsAndTheirRules) {
  // Has to be set before Read, because [TempFolder] in a Url is replaced during reading.
  world.files.tempPath = u"C:\\Tmp\\";
  Read(
      "[PREREQUISITES]\r\nApp1=Both\r\nApp2=Web\r\nApp3=Plain\r\n"
      "[Both]\r\nUrl=http://x/[TempFolder]\r\nSetupFile=[TempFolder]x.exe\r\nExactSize=5000\r\n"
      "MD5=0A1b\r\nSHA256=9F8e\r\nLanguageList=1033\r\nOptions=mix\r\nOperator=1\r\nSearchString1="
      "orphan\r\n"
      "[Web]\r\nUrl=[TempFolder]x.exe\r\nOpenSite=http://site/a%20b\r\nLanguageList=1033;1031;\r\n"
      "SearchType1=2\r\nSearchString1=HKLM\\K\\V\r\nVerMin1=1.5\r\nRefContent1=Mx\r\n"
      "SearchType2=abc\r\nSearchString2=s\r\n"
      "[Plain]\r\nUrl=[TempFolder]My%20Setup%20v2.exe\r\n");
  ASSERT_EQ(list.Count(), 3u);
  const PrereqRecord& both = list.Record(0);
  // Both has a Url as well, so this shows that SetupFile wins over Url.
  EXPECT_EQ(both.kind, PrereqKind::KindSetupFile);
  EXPECT_EQ(both.location, u"[TempFolder]x.exe") << "SetupFile is stored unresolved";
  EXPECT_EQ(both.exactSize, 5000);
  EXPECT_EQ(both.md5, u"0A1b");
  EXPECT_EQ(both.sha256, u"9F8e") << "digests are kept as written";
  // A missing final semicolon is added, so "1033" becomes "1033;", while the list in Web already
  // ends with one and does not get a second.
  EXPECT_EQ(both.languageList, u"1033;");
  EXPECT_TRUE(both.skipDetection);
  EXPECT_EQ(both.op, 1);
  // The reverse case, a type without its search string, is treated differently: it ends the whole
  // list.
  EXPECT_TRUE(both.criteria.empty()) << "a search string without its type is no criterion";
  // Reading alone does not decide a state.
  EXPECT_EQ(both.state, PrereqState::StateUndefined);

  const PrereqRecord& web = list.Record(1);
  EXPECT_EQ(web.kind, PrereqKind::KindOpenSite) << "OpenSite comes before Url";
  EXPECT_EQ(web.location, u"http://site/a%20b") << "percent-encoding is kept";
  EXPECT_EQ(web.languageList, u"1033;1031;");
  ASSERT_EQ(web.criteria.size(), 2u);
  // Ini numbering starts at 1 and the vector at 0, so the keys ending in 1 land in criteria[0].
  EXPECT_EQ(web.criteria[0].type, 2);
  EXPECT_EQ(web.criteria[0].verMin, u"1.5");
  EXPECT_EQ(web.criteria[0].refContent, u"Mx");
  EXPECT_EQ(web.criteria[1].type, 0) << "a type that is not a number reads as 0";

  const PrereqRecord& plain = list.Record(2);
  EXPECT_EQ(plain.location, u"C:\\Tmp\\My%20Setup%20v2.exe")
      << "Url references are resolved when read, percent-encoding is kept";
  // Missing keys leave neutral values: zero for the size, empty digests and detection not skipped.
  EXPECT_EQ(plain.exactSize, 0);
  EXPECT_TRUE(plain.md5.empty() && plain.sha256.empty());
  EXPECT_FALSE(plain.skipDetection);
}

TEST_F(PrereqListTest, GeneralOptionsAndPackageFolders) {
  world.files.tempPath = u"C:\\Users\\u\\AppData\\Local\\Temp\\";
  Read(
      "[GeneralOptions]\r\nOptions=qb\r\nKeepFiles=Complete\r\nDefaultProdCode={1234}\r\n"
      "ExtractionFolder=C:\\X\\\\Y.\\\r\n");
  GeneralOptions& options = list.Options();
  EXPECT_TRUE(IsSilentMode(options));
  EXPECT_TRUE(IsBasicUiMode(options));
  EXPECT_EQ(options.keepFiles, kKeepFilesNone) << "KeepFiles compares case-sensitively";
  EXPECT_EQ(options.extractionFolder, u"C:\\X\\Y\\");
  // With no DownloadFolder key, the path is the temp folder followed by DefaultProdCode as a
  // subfolder.
  EXPECT_EQ(DownloadFolderPath(options, formatter, world.files),
            u"C:\\Users\\u\\AppData\\Local\\Temp\\{1234}\\");
  EXPECT_EQ(ExtractionFolderPath(options, formatter, world.files), u"C:\\X\\Y\\");

  world.files.tempPath = u"D:\\Elsewhere\\";
  EXPECT_EQ(DownloadFolderPath(options, formatter, world.files),
            u"C:\\Users\\u\\AppData\\Local\\Temp\\{1234}\\")
      << "resolved once for the run";
}

TEST_F(PrereqListTest, DownloadFolderOptionIsFormattedAndNormalised) {
  world.files.tempPath = u"C:\\Tmp\\";
  Read("[GeneralOptions]\r\nDownloadFolder=[TempFolder]dl\r\nKeepFiles=prereqs\r\n");
  // The option has no closing backslash, yet the resulting path must end in one.
  EXPECT_EQ(DownloadFolderPath(list.Options(), formatter, world.files), u"C:\\Tmp\\dl\\");
  EXPECT_TRUE(KeepsDownloads(list.Options()));
}

// Keeping downloads is not the same as having a non-zero code: "minimum" reads as 1 but does not
// keep them. Values that are not recognised, including the empty one and different casing, read as
// 0.
TEST(KeepFilesTest, Values) {
  const struct {
    const char* value;
    int32_t code;
    bool keeps;
  } cases[] = {{"complete", 2, true},
               {"minimum", 1, false},
               {"prereqs", 5, true},
               {"Complete", 0, false},
               {"", 0, false}};
  for (const auto& c : cases) {
    IniFile ini;
    ini.ParseIniText(U(std::string("[GeneralOptions]\r\nKeepFiles=") + c.value));
    GeneralOptions options;
    ReadGeneralOptions(ini, options);
    EXPECT_EQ(options.keepFiles, c.code) << c.value;
    EXPECT_EQ(KeepsDownloads(options), c.keeps) << c.value;
  }
}

class SelectTest : public ::testing::Test {
 protected:
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};
  PrereqList list;

  void Add(const char16_t* name, PrereqState state, const char16_t* parent = u"") {
    PrereqRecord r;
    r.name = name;
    r.state = state;
    r.parentPrereq = parent;
    list.Append(r);
  }
  // Joins the names of selected records in list order, without separators, so "AB" means A and B
  // whatever order they were selected in.
  std::string Selected() const {
    std::string out;
    for (size_t i = 0; i < list.Count(); ++i) {
      if (list.Record(i).selected) out += Narrow(list.Record(i).name);
    }
    return out;
  }
};

// Selecting B pulls in its parent A, and deselecting A then takes B down with it.
TEST_F(SelectTest, ParentAndDependantsFollow) {
  Add(u"A", PrereqState::StateMustDownload);
  Add(u"B", PrereqState::StateMustDownload, u"A");
  list.Select(1, true, log);
  EXPECT_EQ(Selected(), "AB");
  list.Select(0, false, log);
  EXPECT_EQ(Selected(), "");
}

TEST_F(SelectTest, SelectingAParentSelectsOnlyDependantsThatNeedWork) {
  Add(u"A", PrereqState::StateInstallFromPackage);
  Add(u"Found", PrereqState::StateFound, u"A");
  Add(u"Needs", PrereqState::StateOpenSite, u"A");
  Add(u"Elsewhere", PrereqState::StateNotApplicable, u"A");
  list.Select(0, true, log);
  EXPECT_EQ(Selected(), "ANeeds");
}

// A parent that is already found, or whose name matches no record, does not stop the dependant
// itself from being selected.
TEST_F(SelectTest, ParentFoundOrMissingIsNotSelected) {
  Add(u"Found", PrereqState::StateFound);
  Add(u"B", PrereqState::StateMustDownload, u"Found");
  Add(u"C", PrereqState::StateMustDownload, u"Nowhere");
  list.Select(1, true, log);
  list.Select(2, true, log);
  EXPECT_EQ(Selected(), "BC");
}

TEST_F(SelectTest, CyclesEnd) {
  Add(u"A", PrereqState::StateMustDownload, u"B");
  Add(u"B", PrereqState::StateMustDownload, u"A");
  list.Select(0, true, log);
  EXPECT_EQ(Selected(), "AB");
  list.Select(1, false, log);
  EXPECT_EQ(Selected(), "");
}

// The selection rules written the plain recursive way, as the reference for the walk.
struct ModelRecord {
  Text name;
  Text parent;
  PrereqState state;
  bool selected = false;
};

// Sets the flag before recursing, so a cycle that comes back to a record already in the wanted
// state returns at once. The order of the messages is part of the reference: the record itself,
// then its dependants in list order, then its parent.
void ModelSelect(std::vector<ModelRecord>& records, size_t i, bool on, std::vector<Text>& log) {
  if (records[i].selected == on) return;
  records[i].selected = on;
  if (on) log.push_back(u"Prerequisite selected for install:" + records[i].name);
  for (size_t j = 0; j < records.size(); ++j) {
    if (j == i || records[j].state == PrereqState::StateNotApplicable) continue;
    // An empty name takes part in this comparison, so a nameless record has every record without a
    // parent as its dependant. The upward step below does skip empty parents.
    if (records[j].parent != records[i].name) continue;
    // Selecting a parent can also deselect: a dependant that needs no action is passed false and
    // loses a selection it had.
    ModelSelect(records, j, on && NeedsAction(records[j].state), log);
  }
  if (on && !records[i].parent.empty()) {
    for (size_t p = 0; p < records.size(); ++p) {
      if (records[p].name != records[i].parent) continue;
      if (records[p].state != PrereqState::StateNotApplicable &&
          records[p].state != PrereqState::StateFound) {
        ModelSelect(records, p, true, log);
      }
      // Only the first record bearing the parent's name counts, even when its state keeps it from
      // being selected.
      break;
    }
  }
  // A cycle may have flipped this flag during the recursion. Say A is found with parent B, and B
  // must be downloaded with parent A. Selecting A selects B, whose dependant A needs no action, so
  // A is deselected and takes B down too. This line restores B and then A as the calls return.
  records[i].selected = on;
}

// Small lists with shared names, cycles, self-parents, missing parents and every state, selected
// and deselected in turn while states change as a re-check changes them.
TEST(SelectWalkTest, SelectsAndLogsAsTheRecursiveRules) {
  constexpr char16_t kLog[] = u"C:\\select.log";
  const Text names[] = {u"A", u"B", u"C", u"D", u""};
  // "X" is never a record name, so it stands for a missing parent.
  const Text parents[] = {u"", u"", u"A", u"B", u"C", u"D", u"X"};
  // The states a search stores.
  const PrereqState states[] = {PrereqState::StateFound, PrereqState::StateInstallFromPackage,
                                PrereqState::StateMustDownload, PrereqState::StateOpenSite,
                                PrereqState::StateNotApplicable};
  // A fixed seed with a plain remainder gives the same cases on every run and platform, whereas
  // the results of the standard distributions depend on the library.
  std::mt19937 random(16);
  auto pick = [&random](size_t n) { return static_cast<size_t>(random() % n); };
  for (int round = 0; round < 400; ++round) {
    fake::FakePlatform world;
    ChainerLog log{world.files, world.systemInfo, world.sync};
    log.EnableLogging(kLog);
    PrereqList list;
    std::vector<ModelRecord> model;
    const size_t count = 1 + pick(7);
    for (size_t k = 0; k < count; ++k) {
      PrereqRecord r;
      r.name = names[pick(std::size(names))];
      r.parentPrereq = parents[pick(std::size(parents))];
      r.state = states[pick(std::size(states))];
      model.push_back({r.name, r.parentPrereq, r.state});
      list.Append(r);
    }
    // Collects messages over all steps of a round, since the log file is read back only once at
    // the end.
    std::vector<Text> expected;
    for (int step = 0; step < 6; ++step) {
      const size_t i = pick(count);
      const bool on = pick(3) != 0;
      ModelSelect(model, i, on, expected);
      list.Select(i, on, log);
      std::string want;
      std::string got;
      for (size_t k = 0; k < count; ++k) {
        want += model[k].selected ? '1' : '0';
        got += list.Record(k).selected ? '1' : '0';
      }
      // Stops at the first difference, because later steps would start from lists that no longer
      // match.
      ASSERT_EQ(got, want) << "round " << round << " step " << step;
      const size_t changed = pick(count);
      // One draw is written to both sides so they stay in step. The selected flag is left alone,
      // so a selected record may become found or not applicable before the next step.
      model[changed].state = list.Record(changed).state = states[pick(std::size(states))];
    }
    EXPECT_EQ(testing::LogMessages(world.files, kLog), expected) << "round " << round;
  }
}

// ModelSelect is not used as a reference here: it recurses once per link, and a chain this long
// could exhaust the stack.
TEST(SelectWalkTest, AChainOfAHundredThousandLinks) {
  fake::FakePlatform world;
  ChainerLog log{world.files, world.systemInfo, world.sync};
  constexpr size_t kLinks = 100000;
  PrereqList list;
  for (size_t k = 0; k < kLinks; ++k) {
    PrereqRecord r;
    r.name = u"P" + UnsignedDecimal(static_cast<uint32_t>(k));
    // The first record stays without a parent; for it, k - 1 would wrap around.
    if (k > 0) r.parentPrereq = u"P" + UnsignedDecimal(static_cast<uint32_t>(k - 1));
    r.state = PrereqState::StateMustDownload;
    list.Append(r);
  }
  auto selected = [&list] {
    size_t n = 0;
    for (size_t k = 0; k < list.Count(); ++k) n += list.Record(k).selected ? 1 : 0;
    return n;
  };
  // The last link selects every parent up to the first; the first takes every dependant down.
  list.Select(kLinks - 1, true, log);
  EXPECT_EQ(selected(), kLinks);
  list.Select(0, false, log);
  EXPECT_EQ(selected(), 0u);
  // This time the selection travels down from the first record through its dependants, the
  // opposite direction to the first call.
  list.Select(0, true, log);
  EXPECT_EQ(selected(), kLinks);
}

TEST(StateTest, TextsAndNeeds) {
  EXPECT_EQ(StateText(PrereqState::StateFound), u"An acceptable version was found.");
  EXPECT_EQ(StateText(PrereqState::StateOpenSite),
            u"No acceptable version found. It must be downloaded manually from a site.");
  EXPECT_EQ(StateText(PrereqState::StateNotApplicable), u"");
  PrereqList list;
  // An empty list needs no action, and neither does one holding only a found record; a single
  // record that needs work is enough to change the answer.
  EXPECT_FALSE(list.AnyNeedsAction());
  PrereqRecord r;
  r.state = PrereqState::StateFound;
  list.Append(r);
  EXPECT_FALSE(list.AnyNeedsAction());
  r.state = PrereqState::StateOpenSite;
  list.Append(r);
  EXPECT_TRUE(list.AnyNeedsAction());
}

}  // namespace
}  // namespace prereq
