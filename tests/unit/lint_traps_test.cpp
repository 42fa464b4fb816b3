// What silently goes wrong in a configuration the chainer reads without complaint: each trap
// with the finding it gives (line, section and key, in both reports), and the mended
// configuration, which gives none.
#include <gtest/gtest.h>

#include "lint/config_lint.h"
#include "lint/json_report.h"
#include "lint/text_report.h"
#include "unit/text_util.h"

namespace prereq::lint {
namespace {

using testing::U;
using testing::Utf16File;

// Every '\n' gains a '\r' in front of it, so the trap texts below are written with bare '\n'. A
// text that already had "\r\n" would come out as "\r\r\n". The number of '\n' stays the same, so a
// line can be counted in the literal as written and compared with the line number of a finding.
std::string Crlf(const std::string& text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// Puts a text through the linter as the bytes of a file: line ends first, while the text is still
// made of char, then U and Utf16File for the encoding. The caller passes a fresh report for each
// configuration, which keeps the findings of two texts apart.
void Lint(const std::string& text, LintReport& report) {
  // The linter gets a bare pointer and a length, so the bytes are held in a named string that
  // lives until the call has returned.
  const std::string bytes = Utf16File(U(Crlf(text)));
  LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
}

// "LINE:severity:code [section] key" for each finding.
std::vector<std::string> Placed(const LintReport& report) {
  // The findings keep the order of the report, so a comparison with an expected list also checks
  // order and number. An empty section or key still leaves its place in the string: a finding for
  // the whole of [A] reads "6:error:no-criteria [A] " with a blank at the end, and one before the
  // first section reads "1:warning:comment-line [] ".
  std::vector<std::string> out;
  for (const Finding& f : report.findings) {
    out.push_back(std::to_string(f.line) + ":" + SeverityName(f.severity) + ":" + f.code + " [" +
                  f.section + "] " + f.key);
  }
  return out;
}

// One message to a line. The table uses this as failure output, while the tests further down
// search it for sentences, so that they depend neither on the order of the findings nor on others
// beside them.
std::string Messages(const LintReport& report) {
  std::string out;
  for (const Finding& f : report.findings) out += f.message + "\n";
  return out;
}

// The JSON members of one finding, in the order the report writes them.
bool JsonHolds(const std::string& json, const Finding& f) {
  const std::string pieces[] = {
      "\"line\": " + std::to_string(f.line) + ",",
      "\"severity\": \"" + std::string(SeverityName(f.severity)) + "\"",
      "\"code\": \"" + f.code + "\"",
      "\"section\": \"" + f.section + "\"",
      "\"key\": \"" + f.key + "\"",
  };
  size_t at = 0;
  while ((at = json.find(pieces[0], at)) != std::string::npos) {
    // For the first piece the search starts exactly where it was just found, so the text between
    // is empty and it passes at once. After that, next stands behind the last piece matched, which
    // enforces the order of the members.
    size_t next = at;
    bool all = true;
    for (const std::string& piece : pieces) {
      const size_t found = json.find(piece, next);
      // Each member follows the one before it within the same object.
      if (found == std::string::npos ||
          json.substr(next, found - next).find('}') != std::string::npos) {
        // Either the member is missing from the rest of the report, or a '}' lies before it and it
        // belongs to a later object. Both rule out this candidate, though not the ones after it.
        all = false;
        break;
      }
      next = found + piece.size();
    }
    if (all) return true;
    // Stepping past the line member just tried is what lets the loop end: a search from the same
    // place would find the same member again.
    at += pieces[0].size();
  }
  return false;
}

// One row of the table. The texts are string literals and are turned into std::string up to their
// first NUL, so a configuration here cannot contain one. The label in what is printed with most
// failures, since the number of a parameterised case says little about its subject.
struct TrapCase {
  const char* what;
  const char* trap;
  // The complete result in the form that Placed gives, not a selection: an additional finding, a
  // missing one or a different order fails the case. A finding that is expected twice is listed
  // twice.
  std::vector<std::string> findings;
  const char* mended;
};

// The fixture holds no state; the reports are local to the test body, so the rows cannot influence
// one another.
class LintTrapsTest : public ::testing::TestWithParam<TrapCase> {};

// Each row is linted twice, once as trap and once as mended text. The findings of the trap are
// then looked up one by one in the text report and in the JSON report, so a finding that a report
// drops or places on another line is noticed as well. The checks are EXPECTs, so a wrong list
// still leads on to the reports and to the mended text.
TEST_P(LintTrapsTest, TheTrapIsFoundOnItsLineAndTheMendedFileIsClean) {
  const TrapCase& c = GetParam();
  LintReport report;
  Lint(c.trap, report);
  EXPECT_EQ(Placed(report), c.findings) << c.what << "\n" << Messages(report);
  const std::string text = TextReport(report, "pkg.ini", {});
  const std::string json = JsonReport(report, "pkg.ini", {});
  for (const Finding& f : report.findings) {
    EXPECT_NE(text.find(FindingLine("pkg.ini", f) + "\n"), std::string::npos) << c.what;
    const std::string where = f.line == 0 ? "" : ":" + std::to_string(f.line);
    // rfind with start position 0 can match at the very beginning and nowhere else, which makes
    // this a test for the prefix.
    EXPECT_EQ(FindingLine("pkg.ini", f).rfind("pkg.ini" + where + ": ", 0), 0u);
    EXPECT_TRUE(JsonHolds(json, f)) << c.what << ": " << f.code << "\n" << json;
  }

  // A second report, because the first still holds the findings of the trap and the mended text
  // must give an empty list.
  LintReport mended;
  Lint(c.mended, mended);
  EXPECT_EQ(Placed(mended), std::vector<std::string>()) << c.what << "\n" << Messages(mended);
}

// A silent package with one prerequisite that says everything it needs (lines 1 to 10).
#define GENERAL "[GeneralOptions]\nOptions=q\nExtractionFolder=[SETUPEXEDIR]\n"
#define LIST "[PREREQUISITES]\nApp1=A\n"
#define SECTION_A "[A]\nSetupFile=a.exe\nNoUiCommandLine=/S\n"
// It has no section header of its own and so belongs to whatever section stands before it. That is
// why it can follow [B] or [C] as well as [A].
#define CRITERION "SearchType1=5\nSearchString1=HKLM\\Software\\A\n"
#define CLEAN GENERAL LIST SECTION_A CRITERION

INSTANTIATE_TEST_SUITE_P(
    Traps, LintTrapsTest,
    ::testing::Values(
        TrapCase{"no criterion after a mistyped SearchType1: never installed",
                 GENERAL LIST SECTION_A "Searchtype1=5\nSearchString1=HKLM\\Software\\A\n",
                 {"6:error:no-criteria [A] ", "9:warning:unknown-key [A] Searchtype1",
                  "10:warning:criterion-gap [A] SearchString1"},
                 CLEAN},
        TrapCase{"no criterion under Operator 1: installed every time",
                 GENERAL LIST SECTION_A "Operator=1\n",
                 {"6:warning:no-criteria [A] "},
                 GENERAL LIST SECTION_A "Operator=1\nOptions=i\n"},
        TrapCase{"silent without NoUiCommandLine",
                 GENERAL LIST "[A]\nSetupFile=a.exe\nCommandLine=/S\n" CRITERION,
                 {"6:warning:interactive-setup [A] "},
                 CLEAN},
        TrapCase{"basic UI without BasicUiCommandLine, also with q",
                 "[GeneralOptions]\nOptions=qb\nExtractionFolder=[SETUPEXEDIR]\n" LIST SECTION_A
                     CRITERION,
                 {"6:warning:interactive-setup [A] "},
                 "[GeneralOptions]\nOptions=qb\nExtractionFolder=[SETUPEXEDIR]\n" LIST SECTION_A
                 "BasicUiCommandLine=/passive\n" CRITERION},
        TrapCase{"inline comments are part of the value",
                 GENERAL LIST "[A]\nSetupFile=a.exe ; carried by the package\n"
                              "NoUiCommandLine=/S\t# silent\n" CRITERION,
                 {"7:warning:inline-comment [A] SetupFile",
                  "8:warning:inline-comment [A] NoUiCommandLine"},
                 CLEAN},
        TrapCase{"bounds that are no versions",
                 CLEAN "VerMin1=latest\nVerMax1=2.0 (x64)\n",
                 {"11:warning:not-a-version [A] VerMin1", "12:warning:not-a-version [A] VerMax1"},
                 CLEAN "VerMin1=v1.2\nVerMax1=2.0.64\n"},
        TrapCase{"CleanupFiles without CleanupFolders, separated by ';'",
                 CLEAN "[PREREQ_CHAINER]\nCleanupFiles=C:\\t\\a.cab; C:\\t\\b.cab\n",
                 {"12:warning:cleanup-files [PREREQ_CHAINER] CleanupFiles",
                  "12:warning:cleanup-files [PREREQ_CHAINER] CleanupFiles"},
                 CLEAN "[PREREQ_CHAINER]\nCleanupFolders=C:\\t\nCleanupFiles=C:\\t\\a.cab\x01"
                       "C:\\t\\b.cab\n"},
        TrapCase{"lines meant as comments",
                 "; written by the main setup\n" GENERAL LIST "#App2=B\n" SECTION_A
                 "; [Old]\n" CRITERION,
                 {"1:warning:comment-line [] ", "7:warning:comment-line [PREREQUISITES] #App2",
                  "11:warning:comment-line [A] "},
                 CLEAN},
        TrapCase{"installer builders' constants left in values",
                 GENERAL LIST "[A]\nSetupFile={tmp}\\a.exe\nNoUiCommandLine=/D=$PLUGINSDIR\\x "
                              "/T={{x}\n" CRITERION,
                 {"7:warning:builder-constant [A] SetupFile",
                  "8:warning:builder-constant [A] NoUiCommandLine",
                  "8:warning:builder-constant [A] NoUiCommandLine"},
                 GENERAL LIST
                 "[A]\nSetupFile=a.exe\nNoUiCommandLine=/P={6F0B2E51-3C7A} $5\n" CRITERION},
        TrapCase{"a plain http download checked by its size alone",
                 GENERAL LIST "[A]\nUrl=http://example.invalid/a.exe\nNoUiCommandLine=/S\n"
                              "ExactSize=1000\n" CRITERION,
                 {"7:warning:size-only-check [A] Url"},
                 GENERAL LIST "[A]\nUrl=http://example.invalid/a.exe\nNoUiCommandLine=/S\n"
                              "ExactSize=1000\nMD5=0123456789abcdef0123456789abcdef\n" CRITERION},
        TrapCase{"a restart before downloaded prerequisites",
                 GENERAL "[PREREQUISITES]\nApp1=A\nApp2=B\n" SECTION_A "Options=mr\n" CRITERION
                         "[B]\nUrl=https://example.invalid/b.exe\nNoUiCommandLine=/S\n" CRITERION,
                 {"10:warning:reboot-before-downloads [A] Options"},
                 "[GeneralOptions]\nOptions=q\nExtractionFolder=[SETUPEXEDIR]\nKeepFiles=prereqs\n"
                 "[PREREQUISITES]\nApp1=A\nApp2=B\n" SECTION_A "Options=mr\n" CRITERION
                 "[B]\nUrl=https://example.invalid/b.exe\nNoUiCommandLine=/S\n" CRITERION},
        TrapCase{
            "two downloads that land on one file, whatever the case of its name",
            GENERAL
            "[PREREQUISITES]\nApp1=A\nApp2=B\n"
            "[A]\nUrl=https://example.invalid/a/setup.cmd\nNoUiCommandLine=/S\n"
            "SHA256=0000000000000000000000000000000000000000000000000000000000000000\n" CRITERION
            "[B]\nUrl=https://example.invalid/b/SETUP.cmd\nNoUiCommandLine=/S\n"
            "SHA256=0000000000000000000000000000000000000000000000000000000000000000\n" CRITERION,
            {"14:error:download-collision [B] Url"},
            GENERAL
            "[PREREQUISITES]\nApp1=A\nApp2=B\n"
            "[A]\nUrl=https://example.invalid/a/setup.cmd\nNoUiCommandLine=/S\n"
            "SHA256=0000000000000000000000000000000000000000000000000000000000000000\n" CRITERION
            "[B]\nUrl=https://example.invalid/b/SETUP.cmd\nNoUiCommandLine=/S\n"
            "SHA256=0000000000000000000000000000000000000000000000000000000000000000\n"
            "Folder=b?\n" CRITERION},
        TrapCase{"a relative SetupFile without ExtractionFolder",
                 "[GeneralOptions]\nOptions=q\n" LIST SECTION_A CRITERION,
                 {"6:warning:setup-in-temp [A] SetupFile"},
                 "[GeneralOptions]\nOptions=q\n" LIST
                 "[A]\nSetupFile=C:\\pkg\\a.exe\nNoUiCommandLine=/S\n" CRITERION},
        TrapCase{
            "neither q nor b: a detection-only run that installs nothing",
            "[GeneralOptions]\nOptions=\nExtractionFolder=[SETUPEXEDIR]\n" LIST SECTION_A CRITERION,
            {"2:warning:detection-only [GeneralOptions] Options"},
            CLEAN},
        TrapCase{
            "section names with a blank or in another case are never read",
            "[General Options]\nOptions=q\nExtractionFolder=[SETUPEXEDIR]\n" LIST SECTION_A
                CRITERION "[Prereq_Chainer]\nLogFile=prereq.log\n",
            {"0:warning:detection-only [] ", "1:warning:section-name [General Options] ",
             "7:warning:setup-in-temp [A] SetupFile", "11:warning:section-name [Prereq_Chainer] "},
            CLEAN "[PREREQ_CHAINER]\nLogFile=prereq.log\n"},
        TrapCase{"a near section name beside the real one",
                 CLEAN "[GenralOptions]\nKeepFiles=prereqs\n[Prerequisites]\nApp2=B\n",
                 {"11:warning:section-name [GenralOptions] ",
                  "13:warning:section-name [Prerequisites] "},
                 CLEAN},
        TrapCase{"Options letters that mean nothing, and words read letter by letter",
                 "[GeneralOptions]\nOptions=qs\nExtractionFolder=[SETUPEXEDIR]\n" LIST SECTION_A
                 "Options=mandatory\n" CRITERION,
                 {"2:warning:option-letter [GeneralOptions] Options",
                  "9:warning:option-letter [A] Options"},
                 CLEAN "Options=m\n"},
        TrapCase{"product, upgrade and component codes that are no braced GUIDs",
                 GENERAL LIST SECTION_A
                 "SearchType1=3\nSearchString1=12345678-1234-1234-1234-123456789012\n"
                 "SearchType2=4\nSearchString2=Example Runtime\n"
                 "SearchType3=11\nSearchString3={1234-5678}\nOperator=1\n",
                 {"10:warning:product-code [A] SearchString1",
                  "12:warning:product-code [A] SearchString2",
                  "14:warning:product-code [A] SearchString3"},
                 GENERAL LIST SECTION_A
                 "SearchType1=3\nSearchString1={12345678-1234-1234-1234-123456789012}\n"
                 "SearchType2=4\nSearchString2={abcdef01-2345-6789-abcd-ef0123456789}\n"
                 "SearchType3=11\nSearchString3={ABCDEF01-2345-6789-ABCD-EF0123456789}\n"
                 "Operator=1\n"},
        TrapCase{"a Url without a scheme, or with one that is never fetched",
                 GENERAL "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\n"
                         "[A]\nUrl=downloads.example.invalid/a.exe\nNoUiCommandLine=/S\n" CRITERION
                         "[B]\nUrl=gopher://example.invalid/b.exe\nNoUiCommandLine=/S\n" CRITERION
                         "[C]\nUrl=FILE://C:/pkg/c.exe\nNoUiCommandLine=/S\n" CRITERION,
                 {"9:warning:url-scheme [A] Url", "14:warning:url-scheme [B] Url",
                  "19:warning:url-scheme [C] Url"},
                 GENERAL
                 "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\n"
                 "[A]\nUrl=https://downloads.example.invalid/a.exe\nNoUiCommandLine=/S\n" CRITERION
                 "[B]\nUrl=HTTPS://example.invalid/b.exe\nNoUiCommandLine=/S\n" CRITERION
                 "[C]\nUrl=file://C:\\pkg\\c.exe\nNoUiCommandLine=/S\n" CRITERION},
        TrapCase{
            "SignedBy on files that cannot carry a signature",
            GENERAL "[PREREQUISITES]\nApp1=A\nApp2=B\n"
                    "[A]\nSetupFile=setup.cmd\nNoUiCommandLine=/S\nSignedBy=Maker Ltd\n" CRITERION
                    "[B]\nUrl=https://example.invalid/get?f=b.bat\nNoUiCommandLine=/S\n"
                    "SignedBy=Maker Ltd\n" CRITERION,
            {"10:warning:signed-by-file [A] SignedBy", "16:warning:signed-by-file [B] SignedBy"},
            GENERAL "[PREREQUISITES]\nApp1=A\nApp2=B\n"
                    "[A]\nSetupFile=setup.exe\nNoUiCommandLine=/S\nSignedBy=Maker Ltd\n" CRITERION
                    "[B]\nUrl=https://example.invalid/get?f=b.bat\nFolder=b?b.msi\n"
                    "NoUiCommandLine=/S\nSignedBy=Maker Ltd\n" CRITERION},
        TrapCase{"a web page opened in a silent run",
                 GENERAL LIST "[A]\nOpenSite=https://example.invalid/get\n" CRITERION,
                 {"7:warning:open-site-silent [A] OpenSite"},
                 "[GeneralOptions]\nOptions=b\n" LIST
                 "[A]\nOpenSite=https://example.invalid/get\n" CRITERION},
        TrapCase{
            "a section listed twice is explained once",
            GENERAL "[PREREQUISITES]\nApp1=A\nApp2=A\n" SECTION_A CRITERION "Operator=2\n",
            {"6:warning:listed-twice [PREREQUISITES] App2", "12:warning:operator [A] Operator"},
            CLEAN}));

TEST(LintTrapsTest, ARenamedAppIsOneFindingThatNamesTheGap) {
  std::string list = "[PREREQUISITES]\n";
  std::string sections;
  for (int n = 1; n <= 200; ++n) {
    const std::string name = "P" + std::to_string(n);
    list += (n == 150 ? "Ap" : "App") + std::to_string(n) + "=" + name + "\n";
    // P150 to P200 get complete sections although the list no longer reaches them. The single
    // finding expected below thus also shows that these sections cause no findings of their own.
    sections += "[" + name + "]\nSetupFile=" + name + ".exe\nNoUiCommandLine=/S\n" CRITERION;
  }
  LintReport report;
  Lint(GENERAL + list + sections, report);
  // An ASSERT, because the next check reads findings[0], which does not exist in an empty report.
  ASSERT_EQ(Placed(report), std::vector<std::string>{"155:error:app-gap [PREREQUISITES] App151"})
      << Messages(report);
  EXPECT_EQ(report.findings[0].message,
            "App151\u2013App200 (50 prerequisites) are never read: the list ends at the gap after "
            "App149 (line 153); line 154 has Ap150, not App150");
  // The list as read ends before the gap: 149 entries, although 199 keys are spelled AppN.
  EXPECT_EQ(report.list.Count(), 149u);
}

// The table checks codes and places; here the wording counts, with the values of the configuration
// in it. DefaultProdCode is set because its {1234} has to turn up in the folder named by the
// message, and ExtractionFolder is left out so that the relative SetupFile is reported at all.
TEST(LintTrapsTest, MessagesSayWhereAndWhy) {
  LintReport report;
  Lint("[GeneralOptions]\nOptions=q\nDefaultProdCode={1234}\n" LIST SECTION_A CRITERION
       "VerMax1=2.0 (x64)\n",
       report);
  const std::string all = Messages(report);
  EXPECT_NE(all.find("SetupFile=a.exe is relative and ExtractionFolder is not set: the chainer "
                     "looks for it in %TEMP%\\{1234}\\, not beside itself "
                     "(ExtractionFolder=[SETUPEXEDIR] means beside the chainer)"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("VerMax1=2.0 (x64) is read as the version 2.0.64 (upper bound)"),
            std::string::npos)
      << all;
}

// Mistakes in one configuration that leave the run with exit code 0. As [General Options] is not
// read, its Options=q does not count either, which is why the missing [GeneralOptions] is reported
// beside the section name.
TEST(LintTrapsTest, MistakesThatEndWithZeroSayWhatTheChainerDoes) {
  LintReport report;
  Lint("[General Options]\nOptions=q\n" LIST SECTION_A "Options=mandatory\n" CRITERION
       "SearchType2=3\nSearchString2=12345678-1234-1234-1234-123456789012\n",
       report);
  const std::string all = Messages(report);
  // In the word "mandatory" the letters m and r count. The others are named once each in order of
  // appearance, so the second 'a' is missing from the list a, n, d, t, o, y.
  for (const char* expected : {
           "there is no [GeneralOptions] with its Options, so neither \"q\" (silent) nor \"b\" "
           "(a progress window): the run only searches and logs, installs nothing and ends "
           "with 0",
           "[General Options] is never read: section names are exact (case, blanks and '_' "
           "included) and the chainer reads [GeneralOptions]",
           "Options=mandatory is read letter by letter, not as a word: only 'm' (mandatory), "
           "'r' (reboot after the launch) count; 'a', 'n', 'd', 't', 'o', 'y' mean nothing in "
           "a prerequisite's Options, whose letters are i, x, m, r",
           "(put the GUID between braces)",
       }) {
    EXPECT_NE(all.find(expected), std::string::npos) << expected << "\n" << all;
  }
  // Ignoring a code takes its findings out of the report and counts them, so the one
  // detection-only finding gives ignored == 1. The messages were copied into all beforehand and
  // are not affected.
  IgnoreWarnings({"detection-only"}, report);
  for (const Finding& f : report.findings) EXPECT_NE(f.code, "detection-only");
  EXPECT_EQ(report.ignored, 1u);
}

}  // namespace
}  // namespace prereq::lint
