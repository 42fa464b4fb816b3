/*
 * Runs the linter's detection on a fake machine and checks what it decides, why, and how the text
 * report words it. The fixture holds the machine, the parsed configuration and the Detection that
 * is filled in. A test first adds its files, registry data and signers, then calls Detect, because
 * the search reads the machine as it is at that moment. For report tests the same text is also
 * linted as UTF-16 file bytes, and TextReport joins the lint report with the Detection, so both
 * must come from one configuration.
 */
#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "lint/config_lint.h"
#include "lint/describe.h"
#include "lint/detection.h"
#include "lint/text_report.h"
#include "unit/text_util.h"

namespace prereq::lint {
namespace {

using testing::U;
using By = SearchDecision::By;

// The search on a machine: a 64-bit Windows 7 SP1 in English (the fake's defaults).
class LintDetectionTest : public ::testing::Test {
 protected:
  LintDetectionTest() {
    world.files.AddFolder(u"C:\\pkg\\sub");
    world.files.AddFile(u"C:\\pkg\\sub\\tool.exe", "MZ");
    // The high word is 3 and the low word 1, so the file's version is 3.1, just what VerMin1=3.1
    // asks for.
    world.files.SetFileVersion(u"C:\\pkg\\sub\\tool.exe", (3u << 16) | 1u, 0);
    // Most criteria here read this value: 2.5 meets a VerMin of 2.0 and fails one of 3.0.
    world.registry.SetString(RegistryRoot::LocalMachine, u"Software\\Maker", u"Version", u"2.5");
    // The running program sits in another folder than the configuration. A path under C:\pkg in a
    // result therefore shows that the configuration's folder was used and not the program's.
    world.process.modulePath = u"C:\\tools\\prereq-lint.exe";
  }

  // The text is parsed as it stands, so callers write CR LF themselves. Results go into the shared
  // detection member; a test that runs more than one search assigns a fresh Detection in between.
  void Detect(const std::string& text) {
    const Text crlf = U(text);
    ini.ParseIniText(crlf);
    RunDetection(ini, world.Get(), u"C:\\pkg\\setup.ini", detection);
  }

  fake::FakePlatform world;
  IniFile ini;
  Detection detection;
};

// One prerequisite for each way a state can be decided: App1 and App6 by a criterion that is met,
// App4 by one that is not, App2 by the Windows version, App3 by the language (1031 against the
// machine's 1033), App5 by Options=i, which skips the search.
TEST_F(LintDetectionTest, EachStateWithWhatDecidedIt) {
  Detect(
      "[PREREQUISITES]\r\nApp1=Runtime\r\nApp2=Old\r\nApp3=German\r\nApp4=Web\r\nApp5=Skip\r\n"
      "App6=Tool\r\n"
      "[Runtime]\r\nSetupFile=r.exe\r\nSearchType1=2\r\nSearchString1="
      "HKLM\\Software\\Maker\\Version"
      "\r\nVerMin1=2.0\r\n"
      "[Old]\r\nSetupFile=o.exe\r\nWinNT64Versions=Windows 7 x64 Service Pack 1\r\n"
      "[German]\r\nSetupFile=g.exe\r\nLanguageList=1031\r\n"
      "[Web]\r\nUrl=[SETUPEXEDIR]web.exe\r\nOperator=1\r\nSearchType1=5\r\n"
      "SearchString1=HKLM\\Software\\Absent\r\n"
      "[Skip]\r\nSetupFile=s.exe\r\nOptions=i\r\n"
      "[Tool]\r\nSetupFile=t.exe\r\nSearchType1=0\r\nSearchString1=sub\\tool.exe\r\nVerMin1=3."
      "1\r\n");
  EXPECT_EQ(detection.osName, u"Windows 7 x64 Service Pack 1");
  EXPECT_EQ(detection.osKind, 2);
  ASSERT_EQ(detection.list.Count(), 6u);
  // In the order of App1 to App6. The last number counts the criteria looked at; it is 0 where a
  // filter or the skip option decided before any search.
  const struct {
    PrereqState state;
    By by;
    size_t evaluated;
  } expected[] = {
      {PrereqState::StateFound, By::Criteria, 1},
      {PrereqState::StateNotApplicable, By::SystemFilter, 0},
      {PrereqState::StateNotApplicable, By::LanguageFilter, 0},
      {PrereqState::StateMustDownload, By::Criteria, 1},
      {PrereqState::StateInstallFromPackage, By::SkipDetection, 0},
      // Found only from the configuration's folder: the search runs there, as the chainer's.
      {PrereqState::StateFound, By::Criteria, 1},
  };
  // The list and the decisions run in parallel: index i is the same prerequisite in both.
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(detection.list.Record(i).state, expected[i].state) << i;
    EXPECT_EQ(detection.decisions[i].by, expected[i].by) << i;
    EXPECT_EQ(detection.decisions[i].evaluated.size(), expected[i].evaluated) << i;
  }
  EXPECT_EQ(detection.decisions[0].evaluated[0].found, std::vector<Text>{u"2.5"});
  EXPECT_EQ(detection.list.Record(3).location, u"C:\\pkg\\web.exe")
      << "SETUPEXEDIR is the folder of the chainer beside the configuration";
  // The number in brackets is the count of criteria evaluated. With Operator=1 one met criterion
  // is enough, so failure reads "no criterion met"; without it all must be met, so success reads
  // "every criterion met".
  EXPECT_EQ(DecisionText(detection.list.Record(3), detection.decisions[3]), "no criterion met (1)");
  EXPECT_EQ(DecisionText(detection.list.Record(0), detection.decisions[0]),
            "every criterion met (1)");
  // Detection has to stay a pure look at the machine, since it runs where the setups themselves
  // could be started.
  EXPECT_TRUE(world.files.Exists(u"C:\\pkg\\sub\\tool.exe")) << "nothing is touched";
  EXPECT_EQ(world.shell.executed.size(), 0u) << "nothing is started";
}

// App1 fails both of its criteria, an absent key and 2.5 against VerMin 3.0, so each is listed
// with its reason. App2 meets its one criterion, so that criterion is named in the line of the
// decision.
TEST_F(LintDetectionTest, TheReportShowsTheMachineEachStateAndWhereEachSetupIs) {
  // Makes App1's setup "(there)"; nothing is put into C:\dl, so App2's download is "(not there)".
  world.files.AddFile(u"C:\\pkg\\r.exe", "MZ");
  const std::string text =
      "[GeneralOptions]\r\nExtractionFolder=[SETUPEXEDIR]\r\nDownloadFolder=C:\\dl\r\n"
      "[PREREQUISITES]\r\nApp1=Runtime\r\nApp2=Web\r\n"
      "[Runtime]\r\nSetupFile=r.exe\r\nOperator=1\r\nSearchType1=5\r\n"
      "SearchString1=HKLM\\Software\\Absent\r\nSearchType2=2\r\n"
      "SearchString2=HKLM\\Software\\Maker\\Version\r\nVerMin2=3.0\r\n"
      "[Web]\r\nUrl=https://example.invalid/get/web.exe\r\nOperator=1\r\nSearchType1=2\r\n"
      "SearchString1=HKLM\\Software\\Maker\\Version\r\nVerMin1=2.0\r\n";
  Detect(text);
  LintReport report;
  // LintConfiguration takes the raw bytes of a file, so the text is encoded again. Detect parsed
  // the very same text, which keeps the prerequisites of the report and of the detection in step.
  const std::string bytes = testing::Utf16File(U(text));
  LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
  const std::string out = TextReport(report, "setup.ini", {false, &detection});
  EXPECT_NE(out.find("On this machine (Windows 7 x64 Service Pack 1, 64-bit Windows NT; system "
                     "language 1033-"),
            std::string::npos)
      << out;
  // Each criterion once: those evaluated, then no second line for the one that decided.
  EXPECT_NE(out.find("  App1=Runtime: must be installed from the package: no criterion met (2)\n"
                     "      SearchType1=5 (registry key exists) not met\n"
                     "        why: the key HKLM\\Software\\Absent is absent\n"
                     "      SearchType2=2 (registry value data) not met: found '2.5'\n"
                     "        why: the value '2.5' is lower than VerMin 3.0\n"
                     "      setup C:\\pkg\\r.exe (there)\n"),
            std::string::npos)
      << out;
  // The file name is the last part of the Url, web.exe, placed in DownloadFolder.
  EXPECT_NE(out.find("  App2=Web: found: decided by SearchType1=2 (registry value data) met: "
                     "found '2.5'\n"
                     "      downloaded to C:\\dl\\web.exe (not there)\n"),
            std::string::npos)
      << out;
  // The enumerators begin with State, such as StateFound, so this piece would betray a raw name in
  // the output.
  EXPECT_EQ(out.find("(State"), std::string::npos) << "names for people only\n" << out;
}

// Five outcomes: a signer that is one of the names in SignedBy, another signer, no signature, no
// SignedBy at all, and a file that is absent. The names in SignedBy are separated by '|', and one
// match is enough.
TEST_F(LintDetectionTest, ACarriedSetupThatNamesItsSignersIsCheckedAsItsLaunchWouldBe) {
  world.files.AddFile(u"C:\\pkg\\good.exe", "good");
  world.files.AddFile(u"C:\\pkg\\other.exe", "other");
  world.files.AddFile(u"C:\\pkg\\plain.exe", "plain");
  // The strings here are the contents given to the files above. "plain" gets no signer, so its
  // check ends with the no-signature code.
  world.trust.AddSigned("good", u"Maker Ltd");
  world.trust.AddSigned("other", u"Someone Else");
  // The message ends with CR LF as system messages do; the report line below has it without that
  // break.
  world.systemInfo.AddMessage(win::kTrustENoSignature, u"No signature was present.\r\n");
  const std::string text =
      "[GeneralOptions]\r\nExtractionFolder=[SETUPEXEDIR]\r\n"
      "[PREREQUISITES]\r\nApp1=Good\r\nApp2=Other\r\nApp3=Plain\r\nApp4=Unnamed\r\n"
      "App5=Missing\r\n"
      "[Good]\r\nSetupFile=good.exe\r\nSignedBy=Old Name|Maker Ltd\r\n"
      "[Other]\r\nSetupFile=other.exe\r\nSignedBy=Maker Ltd\r\n"
      "[Plain]\r\nSetupFile=plain.exe\r\nSignedBy=Maker Ltd\r\n"
      "[Unnamed]\r\nSetupFile=plain.exe\r\n"
      "[Missing]\r\nSetupFile=missing.exe\r\nSignedBy=Maker Ltd\r\n";
  Detect(text);
  LintReport report;
  const std::string bytes = testing::Utf16File(U(text));
  LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
  const std::string out = TextReport(report, "setup.ini", {false, &detection});
  // Each piece joins neighbouring lines, so it also tests their order. The fourth runs from App4's
  // setup line straight into App5, which proves that no signature line is printed without a
  // SignedBy.
  for (const char* line : {"      setup C:\\pkg\\good.exe (there)\n"
                           "      passes SignedBy: signed by Maker Ltd\n",
                           "      setup C:\\pkg\\other.exe (there)\n"
                           "      does not pass SignedBy: signed by Someone Else\n",
                           "      setup C:\\pkg\\plain.exe (there)\n"
                           "      does not pass SignedBy: No signature was present.\n",
                           "      setup C:\\pkg\\plain.exe (there)\n  App5",
                           "      setup C:\\pkg\\missing.exe (not there)\n"}) {
    EXPECT_NE(out.find(line), std::string::npos) << line << "\n" << out;
  }
  // Index 1 is App2: its file is signed, but by a name that SignedBy does not give.
  EXPECT_EQ(detection.places[1].signature, win::kCertECnNoMatch);
  // The file that is not there, and the one whose prerequisite names no signer, are not read.
  EXPECT_EQ(world.trust.verified, (std::vector<Text>{u"C:\\pkg\\good.exe", u"C:\\pkg\\other.exe",
                                                     u"C:\\pkg\\plain.exe"}));
}

TEST_F(LintDetectionTest, ACriterionNotMetSaysWhy) {
  // The number 7 would satisfy VerMin1=7, but a DWORD is not read as a version, so the criterion
  // must fail because of the type.
  world.registry.SetDword(RegistryRoot::LocalMachine, u"Software\\Maker", u"Build", 7);
  world.registry.AddKey(RegistryRoot::LocalMachine, u"Software\\Maker\\Empty");
  // For SearchType 2 the last part of the path is the value and the rest is the key:
  // HKLM\Software\Absent\Version is told as the absent key HKLM\Software\Absent. The last case is
  // met, and a met criterion leaves an empty reason.
  const struct {
    const char* criterion;
    const char* why;
  } cases[] = {
      {"SearchType1=2\r\nSearchString1=HKLM\\Software\\Absent\\Version",
       "the key HKLM\\Software\\Absent is absent"},
      {"SearchType1=2\r\nSearchString1=HKLM\\Software\\Maker\\Release",
       "the key is there, but not its value 'Release'"},
      {"SearchType1=2\r\nSearchString1=HKLM\\Software\\Maker\\Build\r\nVerMin1=7",
       "the value 'Build' is of type REG_DWORD, not text (REG_SZ): its data is not read as a "
       "version or a text"},
      {"SearchType1=2\r\nSearchString1=HKLM\\Software\\Maker\\Version\r\nVerMin1=3.0",
       "the value '2.5' is lower than VerMin 3.0"},
      {"SearchType1=1\r\nSearchString1=HKLM\\Software\\Maker\\Version\r\nVerMin1=2.0",
       "the key HKLM\\Software\\Maker\\Version is absent; HKLM\\Software\\Maker holds a value "
       "'Version': was SearchType 2 (the data of a registry value) meant?"},
      {"SearchType1=1\r\nSearchString1=HKLM\\Software\\Maker\\Empty", "the key has no subkeys"},
      {"SearchType1=2\r\nSearchString1=HKLM\\Software\\Maker\\Version\r\nVerMin1=2.0", ""},
  };
  for (const auto& c : cases) {
    // Clears the previous case's results, so that the sizes and reasons below belong to this case
    // alone.
    detection = Detection();
    Detect(std::string("[PREREQUISITES]\r\nApp1=A\r\n[A]\r\nSetupFile=a.exe\r\n") + c.criterion +
           "\r\n");
    // The outer index is the prerequisite and the inner one its criterion. Both sizes are asserted
    // first because the comparison indexes into them.
    ASSERT_EQ(detection.why.size(), 1u);
    ASSERT_EQ(detection.why[0].size(), 1u) << c.criterion;
    EXPECT_EQ(detection.why[0][0], c.why) << c.criterion;
  }
  LintReport report;
  const std::string file = testing::Utf16File(
      U("[PREREQUISITES]\r\nApp1=A\r\n[A]\r\nSetupFile=a.exe\r\nSearchType1=2\r\n"
        "SearchString1=HKLM\\Software\\Maker\\Release\r\n"));
  LintConfiguration(reinterpret_cast<const uint8_t*>(file.data()), file.size(), report);
  detection = Detection();
  // Searches with the configuration the linter parsed, report.ini, instead of the fixture's own
  // ini.
  RunDetection(report.ini, world.Get(), u"C:\\pkg\\setup.ini", detection);
  const std::string text = TextReport(report, "setup.ini", {false, &detection});
  // The one criterion must be met and is not, so it decides; its reason follows the decision line
  // directly.
  EXPECT_NE(text.find("decided by SearchType1=2 (registry value data) not met\n"
                      "        why: the key is there, but not its value 'Release'\n"),
            std::string::npos)
      << text;
}

}  // namespace
}  // namespace prereq::lint
