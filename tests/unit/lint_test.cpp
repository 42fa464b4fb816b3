/*
 * Feeds small configurations to the linter and compares the findings with expected lists, down to
 * line, severity and code. Lint turns readable text into the UTF-16LE file with CR LF that the
 * linter expects, while LintBytes passes raw bytes for the cases about encoding and line ends.
 * Codes reduces a report to short strings in report order, so an extra, missing or moved finding
 * fails a case. Most rules are rows of one parameterized test; separate tests cover message
 * wording, exit codes and the text and JSON reports. Each case starts with a fresh LintReport,
 * which the linter fills in.
 */
#include <gtest/gtest.h>

#include <set>

#include "lint/config_lint.h"
#include "lint/json_report.h"
#include "lint/text_report.h"
#include "unit/text_util.h"

namespace prereq::lint {
namespace {

using testing::U;
using testing::Utf16File;

// Minimal definitions ("[A]", "SetupFile=a") without general options all give these: the cases
// about something else leave them out.
const std::set<std::string> kMinimalDefinition = {"no-criteria", "setup-in-temp", "detection-only"};

// "LINE:severity:code" for each finding, in report order; every code is one of the table.
std::vector<std::string> Codes(const LintReport& report, bool minimal = true) {
  std::vector<std::string> out;
  for (const Finding& f : report.findings) {
    // This comes before the filter, so hidden findings are checked against the table too.
    EXPECT_TRUE(IsFindingCode(f.code)) << f.code;
    if (!minimal && kMinimalDefinition.count(f.code) != 0) continue;
    out.push_back(std::to_string(f.line) + ":" +
                  (f.severity == Severity::Error ? "error" : "warning") + ":" + f.code);
  }
  return out;
}

// The size is passed along with the pointer because UTF-16 text is full of zero bytes, which would
// end a C string early.
void LintBytes(const std::string& bytes, LintReport& report) {
  LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
}

// The text with CR LF line ends, as a UTF-16LE file with its mark.
void Lint(const std::string& text, LintReport& report) {
  // Each "\n" gets a CR before it, so the texts must be written with "\n" alone: "\r\n" would come
  // out as CR CR LF. Cases about line ends therefore call LintBytes instead.
  std::string crlf;
  for (char c : text) {
    if (c == '\n') crlf += '\r';
    crlf += c;
  }
  LintBytes(Utf16File(U(crlf)), report);
}

// One message per line, both to explain a failed comparison and to search for wording.
std::string Messages(const LintReport& report) {
  std::string out;
  for (const Finding& f : report.findings) out += f.message + "\n";
  return out;
}

// A configuration that uses most of what a prerequisite can say, correctly.
constexpr const char* kClean =
    "[GeneralOptions]\n"
    "Options=b\n"
    "KeepFiles=prereqs\n"
    "DownloadFolder=[TempFolder]downloads\n"
    "ExtractionFolder=[SETUPEXEDIR]\n"
    "ProductCode={12345678-1234-1234-1234-123456789012}\n"
    "[PREREQUISITES]\n"
    "App1=Installer 4.5\n"
    "App2=Runtime\n"
    "App3=Site\n"
    "[Installer 4.5]\n"
    "Url=http://example.invalid/msi45.exe\n"
    "MD5=0123456789abcdefABCDEF0123456789\n"
    "BasicUiCommandLine=/passive\n"
    "Options=mr\n"
    "SearchType1=0\n"
    "SearchString1=[SystemFolder]msiexec.exe\n"
    "VerMin1=4.5\n"
    "WinNTVersions=Windows 7 x86, Windows 8 x86\n"
    "Win9xVersions=Windows 9x/ME\n"
    "[Runtime]\n"
    "SetupFile=runtime\\setup.exe\n"
    "CommandLine=/log \"%TEMP%\\runtime.log\" /dir \"[ProgramFilesFolder]Maker\"\n"
    "BasicUiCommandLine=/passive\n"
    "ParentPrereq=Installer 4.5\n"
    "SignedBy=Maker Ltd|Maker GmbH\n"
    "Operator=1\n"
    "LanguageList=1033;1031\n"
    "SearchType1=9\n"
    "SearchString1=HKLM\\Software\\Maker\\Runtime\\Version\n"
    "RefContent1=G100\n"
    "SearchType2=11\n"
    "SearchString2={87654321-4321-4321-4321-210987654321}\n"
    "[Site]\n"
    "OpenSite=https://example.invalid/download\n"
    "WinNT64Versions=Windows XP x64, OsNotIdentified\n"
    "SearchType1=5\n"
    "SearchString1=HKLM\\Software\\Maker\\Site\n"
    "[GlobalLaunchConds]\n"
    "Anything=goes here\n"
    "[PREREQ_CHAINER]\n"
    "LogFile=C:\\logs\\prereq.log\n";

TEST(LintTest, ACleanConfigurationHasNoFindingsAndIsReadAsTheChainerReadsIt) {
  LintReport report;
  Lint(kClean, report);
  // Nothing is filtered here, so this configuration must also avoid the findings that minimal
  // definitions give.
  EXPECT_EQ(Codes(report), std::vector<std::string>()) << Messages(report);
  EXPECT_EQ(ExitCode(report), kExitClean);
  // Fatal, as the records are indexed below.
  ASSERT_EQ(report.list.Count(), 3u);
  EXPECT_EQ(report.list.Record(0).location, u"http://example.invalid/msi45.exe");
  // The configuration says "1033;1031"; the record holds the list with a closing semicolon added.
  EXPECT_EQ(report.list.Record(1).languageList, u"1033;1031;");
  const std::string text = TextReport(report, "pkg.ini", {});
  // Lines count from 1 over the whole text: six lines of general options, the list's heading on 7,
  // so App2 is on 9; the ten lines of [Installer 4.5] run from 11 to 20 and [Runtime] follows on
  // 21.
  EXPECT_NE(text.find("App2=Runtime (line 9, section at line 21)"), std::string::npos) << text;
  EXPECT_NE(text.find("Run: basic UI"), std::string::npos) << text;
  EXPECT_NE(text.find("\n      SignedBy=Maker Ltd|Maker GmbH\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\n0 errors, 0 warnings\n"), std::string::npos) << text;
}

struct FindingsCase {
  const char* what;
  const char* text;
  // In report order, each written as Codes writes it; an empty list means that the text must give
  // no finding besides the hidden ones.
  std::vector<std::string> findings;
};

// Needs no state of its own: it exists so that the groups below can share one test body.
class LintFindingsTest : public ::testing::TestWithParam<FindingsCase> {};

TEST_P(LintFindingsTest, EachProblemWithItsLine) {
  LintReport report;
  Lint(GetParam().text, report);
  // The filter is on, so a row lists only what it is about. A row that expects one of the hidden
  // codes would never pass.
  EXPECT_EQ(Codes(report, false), GetParam().findings) << GetParam().what << "\n"
                                                       << Messages(report);
}

constexpr const char* kList = "[PREREQUISITES]\nApp1=A\n";

INSTANTIATE_TEST_SUITE_P(
    DroppedPrerequisites, LintFindingsTest,
    ::testing::Values(
        FindingsCase{"a gap hides every later one",
                     "[PREREQUISITES]\nApp1=A\nApp3=C\nApp4=D\n[A]\nSetupFile=a\n[C]\nSetupFile=c\n"
                     "[D]\nSetupFile=d\n",
                     {"3:error:app-gap"}},
        FindingsCase{
            "no section of that name",
            "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\n[A]\nUrl=https://a\n[C]\nUrl=https://c\n",
            {"3:error:no-section"}},
        FindingsCase{"no location key",
                     "[PREREQUISITES]\nApp1=A\nApp2=B\n[A]\nSetupFile=a\n[B]\nCommandLine=/q\n",
                     {"6:error:no-location"}},
        FindingsCase{"a search type without its string",
                     "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nSearchType1=5\n"
                     "SearchString1=HKLM\\X\nSearchType2=5\nVerMin2=1\n",
                     {"7:error:no-search-string"}},
        FindingsCase{"a later definition that would stop the list as well",
                     "[PREREQUISITES]\nApp1=A\nApp3=C\n[C]\nFolder=x\n[A]\nSetupFile=a\n",
                     {"3:error:app-gap", "4:error:no-location"}},
        FindingsCase{
            "no list section", "[Prerequisites]\nApp1=A\n[A]\nSetupFile=a\n", {"0:error:no-list"}},
        FindingsCase{"app keys written otherwise are never read",
                     "[PREREQUISITES]\nApp1=A\napp2=A\nApp02=A\nApp0=A\nApplication=A\n"
                     "[A]\nSetupFile=a\n",
                     {"3:warning:unknown-key", "4:warning:unknown-key", "5:warning:unknown-key",
                      "6:warning:unknown-key"}},
        FindingsCase{"the same prerequisite listed twice",
                     "[PREREQUISITES]\nApp1=A\nApp2=A\n[A]\nSetupFile=a\n",
                     {"3:warning:listed-twice"}}));

// Unknown and repeated names matter only in sections that are read: [Other] appears twice without
// a finding, while a second [A] is reported. Criteria are numbered like the list, so with 1 and 3
// present but no 2, the keys of 3 and 4 are reported as out of reach. SearchType01 and SearchType
// are not numbered keys and so are unknown.
INSTANTIATE_TEST_SUITE_P(
    KeysAndSections, LintFindingsTest,
    ::testing::Values(
        FindingsCase{"typos and case in the sections the chainer reads",
                     "[GeneralOptions]\nKeepFile=complete\n[PREREQUISITES]\nApp1=A\n"
                     "[A]\nSetupFlie=a\nSetupFile=a\ncommandline=/q\nSearchtype1=1\n"
                     "[PREREQ_CHAINER]\nLogfile=x.log\n",
                     {"2:warning:unknown-key", "6:warning:unknown-key", "8:warning:unknown-key",
                      "9:warning:unknown-key", "11:warning:unknown-key"}},
        FindingsCase{"keys twice and sections twice: only the first counts",
                     "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nSetupFile=b\n[A]\nUrl=x\n"
                     "[Other]\nk=1\n[Other]\nk=2\n",
                     {"5:warning:duplicate-key", "6:warning:duplicate-section"}},
        FindingsCase{
            "criterion keys the reading never reaches",
            "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nSearchType1=5\nSearchString1=HKLM\\X\n"
            "SearchType3=5\nSearchString3=HKLM\\Y\nVerMin4=1.0\nSearchType01=5\nSearchType=5\n",
            {"7:warning:criterion-gap", "8:warning:criterion-gap", "9:warning:criterion-gap",
             "10:warning:unknown-key", "11:warning:unknown-key"}}));

INSTANTIATE_TEST_SUITE_P(
    Values, LintFindingsTest,
    ::testing::Values(
        FindingsCase{"option letters in the wrong case",
                     "[GeneralOptions]\nOptions=Q\n[PREREQUISITES]\nApp1=A\nApp2=B\n"
                     "[A]\nSetupFile=a\nOptions=MX\n[B]\nSetupFile=b\nOptions=Iix\n",
                     {"2:warning:option-case", "8:warning:option-case", "8:warning:option-case"}},
        FindingsCase{"KeepFiles and number values",
                     "[GeneralOptions]\nKeepFiles=Complete\n[PREREQUISITES]\nApp1=A\n"
                     "[A]\nUrl=https://a\nExactSize=5,000\nOperator=all\n",
                     {"2:warning:keep-files", "7:warning:not-a-number", "8:warning:not-a-number"}},
        FindingsCase{"Operator other than 0 and 1",
                     "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nOperator=2\n",
                     {"5:warning:operator"}},
        FindingsCase{"search types always met and never met",
                     "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nSearchType1=12\nSearchString1=x\n"
                     "SearchType2=-1\nSearchString2=x\nSearchType3=10\nSearchString3=check.exe\n"
                     "SearchType4=file\nSearchString4=C:\\x.exe\n",
                     {"5:warning:search-type-always-met", "7:warning:search-type-always-met",
                      "9:warning:search-type-never-met", "11:warning:not-a-number"}},
        FindingsCase{"comparisons that are never met",
                     "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\n"
                     "SearchType1=9\nSearchString1=HKLM\\K\\V\nRefContent1=g100\n"
                     "SearchType2=9\nSearchString2=HKLM\\K\\V\n"
                     "SearchType3=9\nSearchString3=HKLM\\K\\V\nRefContent3=G1.5\n"
                     "SearchType4=9\nSearchString4=HKLM\\K\\V\nRefContent4=Q1\n",
                     {"7:warning:option-case", "8:warning:ref-content", "12:warning:ref-content",
                      "15:warning:ref-content"}},
        FindingsCase{
            "registry paths that never open as meant",
            "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nSearchType1=7\nSearchString1=HKLM\\V\n"
            "SearchType2=5\nSearchString2=HKEY_LOCAL_MACHINE\\Software\nSearchType3=5\n"
            "SearchString3=HKU\\S-1-5-18\n",
            {"6:warning:registry-path", "8:warning:registry-path"}},
        FindingsCase{
            "names that are not in the chainer's table of systems",
            "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\n"
            "WinNTVersions=Windows 7 x86, Windows 7 x64, Windows 7 SP1\n"
            "WinNT64Versions=Windows NT/2000/XP/Vista/Windows 7/Windows 8 x86\n"
            "Win9xVersions=Windows 98,Windows Millennium\n",
            {"5:warning:os-name", "5:warning:os-name", "6:warning:os-name", "7:warning:os-name"}},
        FindingsCase{
            "language items that are not numbers",
            "[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\nLanguageList=1033;en-US;1031,1036\n",
            {"5:warning:language", "5:warning:language"}},
        FindingsCase{
            "digests of the wrong length",
            "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\nApp4=D\n[A]\nUrl=https://a\nMD5=abc\n"
            "[B]\nUrl=https://b\nMD5=0123456789abcdef0123456789abcdef.\n"
            "[C]\nUrl=https://c\nMD5=\n"
            "SHA256=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdeX\n"
            "[D]\nUrl=https://d\n"
            "SHA256=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef0\n",
            {"8:error:digest", "11:warning:digest", "15:error:digest", "18:error:digest"}},
        FindingsCase{
            "references that stay as written",
            "[GeneralOptions]\nDownloadFolder=[TempFoldr]dl\n[PREREQUISITES]\nApp1=A\n"
            "[A]\nSetupFile=[TempFolder]a.exe\nCommandLine=/x [NoSuchFolder] [SystemFolder]\n"
            "[PREREQ_CHAINER]\nLogFile=%TEMP%\\prereq.log\n",
            {"2:warning:folder-token", "6:warning:literal-token", "7:warning:folder-token",
             "9:warning:literal-token"}},
        FindingsCase{"an opening bracket without its close",
                     "[PREREQUISITES]\nApp1=A\n[A]\nUrl=https://x/"
                     "[TempFolder\nMD5=0123456789abcdef0123456789abcdef\n",
                     {"4:warning:folder-token"}},
        FindingsCase{"downloads that nobody checks",
                     "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\nApp4=D\nApp5=E\nApp6=F\n"
                     "[A]\nUrl=HTTP://a/a.exe\n[B]\nUrl=ftp://b/b.exe\n[C]\nUrl=https://c/c.exe\n"
                     "[D]\nUrl=http://d/d.exe\nExactSize=1000\n[E]\nUrl=http://e/e.exe\n"
                     "SHA256=0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef\n"
                     "[F]\nUrl=http://f/f.exe\nSignedBy=Example Vendor\n",
                     {"9:warning:unchecked-download", "11:warning:unchecked-download",
                      "15:warning:size-only-check"}},
        FindingsCase{"a SignedBy that names nobody, empty or blank",
                     "[PREREQUISITES]\nApp1=A\nApp2=B\n[A]\nSetupFile=a.exe\nSignedBy=\n"
                     "[B]\nUrl=https://b/x.exe\nSignedBy=  \t\n",
                     {"6:warning:empty-signed-by", "9:warning:empty-signed-by"}},
        FindingsCase{
            "a location key after the first present one",
            "[PREREQUISITES]\nApp1=A\n[A]\nUrl=https://a\nSetupFile=a\nOpenSite=https://s\n",
            {"4:warning:unused-location", "6:warning:unused-location"}}));

INSTANTIATE_TEST_SUITE_P(
    Parents, LintFindingsTest,
    ::testing::Values(
        FindingsCase{"a parent that names no prerequisite, or one never read",
                     "[PREREQUISITES]\nApp1=A\nApp2=B\nApp4=D\n[A]\nSetupFile=a\nParentPrereq=b\n"
                     "[B]\nSetupFile=b\nParentPrereq=D\n[D]\nSetupFile=d\n",
                     {"4:error:app-gap", "7:warning:parent-missing", "10:warning:parent-missing"}},
        FindingsCase{"parents in a cycle, and one naming itself",
                     "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\nApp4=S\n[A]\nSetupFile=a\n"
                     "ParentPrereq=C\n[B]\nSetupFile=b\nParentPrereq=A\n[C]\nSetupFile=c\n"
                     "ParentPrereq=B\n[S]\nSetupFile=s\nParentPrereq=S\n",
                     {"8:warning:parent-cycle", "17:warning:parent-cycle"}},
        FindingsCase{"a chain without a cycle",
                     "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\n[A]\nSetupFile=a\n"
                     "[B]\nSetupFile=b\nParentPrereq=A\n[C]\nSetupFile=c\nParentPrereq=B\n",
                     {}}));

struct BytesCase {
  const char* what;
  // A std::string and not a C string, because the bytes of UTF-16 text include zeros.
  std::string bytes;
  std::vector<std::string> findings;
};

TEST(LintTest, FilesThatAreNotUtf16LeOrLackTheMark) {
  const std::string list = "[PREREQUISITES]\r\nApp1=A\r\n[A]\r\nSetupFile=a\r\n";
  std::string big;
  // Builds the big-endian form by hand, high byte first: "[" becomes 00 5B. Its mark, FE FF, is
  // put in front in the table.
  for (char16_t c : U(list)) {
    big.push_back(static_cast<char>(c >> 8));
    big.push_back(static_cast<char>(c & 0xFF));
  }
  const BytesCase cases[] = {
      {"clean", Utf16File(U(list)), {}},
      {"no mark: the first character is lost",
       Utf16File(U(list), false),
       {"0:error:no-list", "1:error:byte-order-mark"}},
      {"no mark before a blank first line",
       Utf16File(U("\r\n" + list), false),
       {"1:error:byte-order-mark"}},
      {"ANSI", list, {"0:error:encoding", "0:error:no-list"}},
      {"UTF-8 with its mark", "\xEF\xBB\xBF" + list, {"0:error:encoding", "0:error:no-list"}},
      {"UTF-16 big-endian", "\xFE\xFF" + big, {"0:error:encoding", "0:error:no-list"}},
      {"LF only",
       Utf16File(U("[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a\n")),
       {"0:error:line-end", "0:error:no-list"}},
      {"one lone LF joins two lines",
       Utf16File(U("[PREREQUISITES]\r\nApp1=A\nApp2=B\r\n[A]\r\nSetupFile=a\r\n")),
       {"2:error:line-end", "2:error:no-section"}},
      {"a lone CR before the line end is trimmed away",
       Utf16File(U(list + "CommandLine=/q\r\r\n")),
       {}},
      {"half a character at the end", Utf16File(U(list)) + "A", {"0:warning:encoding"}},
      {"empty", "", {"0:error:encoding", "0:error:no-list"}},
      {"only the mark", "\xFF\xFE", {"0:error:encoding", "0:error:no-list"}},
  };
  for (const BytesCase& c : cases) {
    LintReport report;
    LintBytes(c.bytes, report);
    // Filtered as well, because the list used here is a minimal definition.
    EXPECT_EQ(Codes(report, false), c.findings) << c.what << "\n" << Messages(report);
  }
}

TEST(LintTest, MessagesNameWhatWasMeant) {
  LintReport report;
  // Three mistakes at once: a section in the wrong case, a misspelt key and a misspelt folder. The
  // last two are in [Late], which is dropped because the reading stops at App1, so this also shows
  // that dropped definitions are still examined.
  Lint(
      "[PREREQUISITES]\nApp1=Runtime\nApp2=Tool\nApp3=Late\n[runtime]\nSetupFile=r\n"
      "[Tool]\nSetupFile=t\n[Late]\nSetupFile=l\nOpions=m\nCommandLine=[ProgramFilesFolde]x\n",
      report);
  const std::string all = Messages(report);
  // The message has to name the near match with its line and the full extent of the loss. The
  // count of 2 covers App2 and App3 only, not App1 itself. The range is written with an en dash,
  // so messages hold characters outside ASCII.
  EXPECT_NE(all.find("App1=Runtime names no section: there is no [Runtime] ([runtime] at line 5 "
                     "is not it: section names are exact and case-sensitive): the chainer stops "
                     "at App1=Runtime, reads no prerequisite and drops it and App2\u2013App3 (2 "
                     "prerequisites)"),
            std::string::npos)
      << all;
  EXPECT_NE(all.find("did you mean Options?"), std::string::npos) << all;
  EXPECT_NE(all.find("(did you mean [ProgramFilesFolder]?)"), std::string::npos) << all;
  // Errors decide the exit code even though there are warnings as well.
  EXPECT_EQ(ExitCode(report), kExitErrors);
}

// A silent package with one prerequisite whose Operator (line 7) means nothing.
constexpr const char* kOneWarning =
    "[GeneralOptions]\nOptions=q\n[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=C:\\a.exe\n"
    "Operator=3\nNoUiCommandLine=/S\n";

TEST(LintTest, WarningsAloneGiveExitCodeOne) {
  LintReport report;
  Lint(kOneWarning, report);
  EXPECT_EQ(report.errors, 0u);
  // The counter is not filtered, so kOneWarning must avoid the findings that Codes can hide;
  // adding or removing a key there may change this number.
  EXPECT_EQ(report.warnings, 1u);
  EXPECT_EQ(ExitCode(report), kExitWarnings);
}

TEST(LintTest, FindingLinesAreThoseOfACompiler) {
  LintReport report;
  Lint(kOneWarning, report);
  // Fatal, since the finding is indexed next, and exactly one is expected so that index 0 is the
  // Operator warning.
  ASSERT_EQ(report.findings.size(), 1u);
  EXPECT_EQ(
      FindingLine("dir/pkg.ini", report.findings[0]).rfind("dir/pkg.ini:7: warning: Operator=3", 0),
      0u);
  const Finding whole{Severity::Error, 0, "encoding", "x", {}, {}};
  EXPECT_EQ(FindingLine("pkg.ini", whole), "pkg.ini: error: x [encoding]");
}

TEST(LintTest, JsonEscapesWhatTheConfigurationHolds) {
  LintReport report;
  // The name holds a quote, a backslash, a tab and the control character 1. A hex escape takes in
  // every hex digit that follows, so the characters after "\x01" and "\xA4" must not be digits or
  // letters from a to f.
  Lint("[PREREQUISITES]\nApp1=Say \"hi\"\\\t\x01\n[Say \"hi\"\\\t\x01]\nSetupFile=\xC3\xA4.exe\n",
       report);
  // One record means that the odd name was matched to its section character for character, control
  // character included.
  ASSERT_EQ(report.list.Count(), 1u);
  const std::string json = JsonReport(report, "C:\\pkg\\x.ini", {});
  // The path is escaped as well: each backslash is doubled.
  EXPECT_NE(json.find("\"file\": \"C:\\\\pkg\\\\x.ini\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"name\": \"Say \\\"hi\\\"\\\\\\t\\u0001\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"location\": \"\xC3\xA4.exe\""), std::string::npos) << json;
  // Compared with ExitCode and not with a fixed number, so the test holds whatever findings this
  // short definition gives.
  EXPECT_NE(json.find("\"exitCode\": " + std::to_string(ExitCode(report))), std::string::npos)
      << json;
}

}  // namespace
}  // namespace prereq::lint
