// prereq-lint --explain-log on logs written as the chainer writes them: the outcome and result
// code of each run, and the code, meaning and fix of each failure line.
#include <gtest/gtest.h>

#include <map>

#include "lint/log_codes.h"
#include "lint/log_explain.h"
#include "lint/log_reading.h"
#include "unit/text_util.h"

namespace prereq::lint {
namespace {

using testing::U;
using testing::Utf16File;

// A run's part of a log: the header, the system block and one entry per message.
std::string RunText(const std::vector<std::string>& messages, bool ended = true) {
  std::string text =
      "\r\n<< Quillon (x86) Log >>\r\n<< OS Version:  MajorVersion: 6; MinorVersion: 1; >> "
      "\r\n\r\n";
  // A message may bring its own line break, as system texts do; the entry is then followed by a
  // line without a timestamp, which the reader has to cope with.
  for (const std::string& m : messages) text += "2026-12-21 @13:50:09-" + m + "\r\n";
  // Without the end line the run counts as cut off, whatever its messages say.
  if (ended)
    text += "2026-12-21 @13:50:10-=====================End of Log=====================\r\n";
  return text;
}

// Takes the whole path from file bytes to explained runs: the text becomes UTF-16 with its mark,
// is split into runs, and each run is explained. With a null system, a localized message cannot be
// traced to its code.
std::vector<ExplainedRun> Explain(const std::string& text, SystemTexts* system = nullptr) {
  return ExplainLog(ReadLogRuns(Utf16File(U(text))), system);
}

// A system whose messages are in German, as a German Windows writes them into the log.
class GermanTexts final : public SystemTexts {
 public:
  // Only code 2 is known. For others it returns false and leaves the output string alone. The text
  // keeps its closing line break, so the match must not depend on it.
  bool TextOf(uint32_t code, std::string* utf8) override {
    const std::map<uint32_t, std::string> texts = {
        {2, "Das System kann die angegebene Datei nicht finden.\r\n"}};
    const auto found = texts.find(code);
    if (found == texts.end()) return false;
    *utf8 = found->second;
    return true;
  }
};

// The usual start of a run that has work to do: one prerequisite is missing, selected and about to
// be installed. The detection-only case uses just the first three lines, because the fourth
// announces an installation.
const std::vector<std::string> kSearched = {
    "Searching for:Runtime",
    "Search result:No acceptable version found. It must be installed from package.",
    "Prerequisite selected for install:Runtime",
    "Starting installing prerequisites in silent mode.",
};

// The head is taken by value, so appending changes a copy and kSearched stays the same for each
// case. Calls can be nested to join three parts.
std::vector<std::string> With(std::vector<std::string> head, const std::vector<std::string>& tail) {
  head.insert(head.end(), tail.begin(), tail.end());
  return head;
}

// The expected result is a string and not a number because a run that was cut off has none, which
// is reported as "none".
TEST(LintExplainLogTest, EachRunGetsItsOutcomeAndResultCode) {
  struct Case {
    const char* what;
    std::vector<std::string> messages;
    bool ended;
    const char* result;
    const char* outcome;
  };
  // The line about a refused restart is left out here, since it decides the outcome: with
  // "refused=false" the result is -1, with "refused=true" it is 0.
  const std::vector<std::string> reboot = {"Launching file:C:\\pkg\\sp\\update.exe",
                                           "Return code of launched file:3010",
                                           "Rebooting machine...",
                                           "After running prerequisites we have:  Reboot was "
                                           "required=true"};
  const Case cases[] = {
      {"nothing read", {}, true, "0", "no prerequisite was read"},
      {"nothing to do",
       {"Searching for:A", "Search result:An acceptable version was found.",
        "No prerequisite must be installed."},
       true,
       "0",
       "every prerequisite was found"},
      {"detection only",
       {kSearched[0], kSearched[1], kSearched[2],
        "After running prerequisites we have:  Reboot was required=false"},
       true,
       "0",
       "a detection-only run"},
      {"installed and found",
       With(kSearched,
            {"Launching file:C:\\pkg\\runtime\\setup.exe", "Return code of launched file:0",
             "Searching for:Runtime", "Search result:An acceptable version was found."}),
       true, "0", "every prerequisite worked on is found now"},
      {"a restart", With(kSearched, With(reboot, {"  Reboot was refused=false"})), true, "-1",
       "Windows restarts"},
      {"a restart refused", With(kSearched, With(reboot, {"  Reboot was refused=true"})), true, "0",
       "a prerequisite asked for a restart and the user refused it"},
      {"searched again without being selected: mandatory",
       With(kSearched, {"Searching for:Other",
                        "Search result:No acceptable version found. It must be downloaded."}),
       true, "1", "still missing at the end: Other (mandatory)"},
      {"cut off", kSearched, false, "none", "the run did not end"},
  };
  for (const Case& c : cases) {
    const std::vector<ExplainedRun> runs = Explain(RunText(c.messages, c.ended));
    // A fatal check, because the next lines index the first run.
    ASSERT_EQ(runs.size(), 1u) << c.what;
    EXPECT_EQ(runs[0].resultCode, c.result) << c.what << ": " << runs[0].outcome;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    // The outcome may go on with details that the table does not repeat.
    EXPECT_EQ(runs[0].outcome.rfind(c.outcome, 0), 0u) << c.what << ": " << runs[0].outcome;
  }
}

TEST(LintExplainLogTest, EachFailureLineGetsItsCodeMeaningRowAndFix) {
  struct Case {
    std::vector<std::string> messages;
    const char* entry;  // the failure's line
    const char* hex;    // empty: no code
    const char* name;
    // The row that the failure is matched to, quoted as it is written there. It is empty where a
    // code is known but no row is expected, as for return code 1603.
    const char* row;
  };
  // The log holds codes as signed decimals, and the hex form is the same 32 bits read as unsigned:
  // -536870888 + 4294967296 = 3758096408 = 0xE0000018. Where the log has a system text instead of
  // a number, the code is found from the text. Code 2 gets a row after a launch but none after a
  // download, so the kind of line matters as well as the code.
  const Case cases[] = {
      {{"Starting download of:Gone", "Download failed. Error:-536870888"},
       "Download failed. Error:-536870888",
       "0xE0000018",
       "TransferNotFound",
       "\"Download failed. Error:-536870888\" (0xE0000018)"},
      {{"Starting download of:Long", "Download failed. Error:-536870887"},
       "Download failed. Error:-536870887",
       "0xE0000019",
       "TransferTooLong",
       "\"Download failed. Error:-536870887\" (0xE0000019)"},
      {{"Starting download of:Gone", "Download failed. Error:12029"},
       "Download failed. Error:12029",
       "0x00002EFD",
       "ERROR_INTERNET_CANNOT_CONNECT",
       "\"Download failed. Error:12029\""},
      // Wine's socket code where Windows gives 12031.
      {{"Starting download of:Gone", "Download failed. Error:10054"},
       "Download failed. Error:10054",
       "0x00002746",
       "WSAECONNRESET",
       "\"Download failed. Error:12030\" or \"...:12031\""},
      // A system text, as Windows gives it, with its own line break.
      {{"Launching file:C:\\pkg\\a.exe",
        "Launch failed. Error:The system cannot find the file specified.\r\n",
        "Return code of launched file:0"},
       "Launch failed. Error:The system cannot find the file specified.",
       "0x00000002",
       "ERROR_FILE_NOT_FOUND",
       "\"Launch failed. Error:\" with the message of 2"},
      // The same code after a download: the scheme is none the chainer fetches.
      {{"Starting download of:Gone", "Download failed. Error:File not found.\r\n"},
       "Download failed. Error:File not found.",
       "0x00000002",
       "ERROR_FILE_NOT_FOUND",
       ""},
      {{"Launching file:C:\\pkg\\a.exe", "Launch failed. Error:-2146762481",
        "Return code of launched file:0"},
       "Launch failed. Error:-2146762481",
       "0x800B010F",
       "CERT_E_CN_NO_MATCH",
       "\"Launch failed. Error:\" with \"The certificate's CN name does not match the passed "
       "value.\" (-2146762481)"},
      {{"Starting download of:Bad", "Download completed succesfully.",
        "Downloaded file was rejected.(Invalid size or MD5)."},
       "Downloaded file was rejected.(Invalid size or MD5).",
       "",
       "",
       "\"Downloaded file was rejected.(Invalid size or MD5).\""},
      {{"Launching file:C:\\pkg\\a.msi", "Return code of launched file:1603"},
       "Return code of launched file:1603",
       "0x00000643",
       "ERROR_INSTALL_FAILURE",
       ""},
  };
  for (const Case& c : cases) {
    // The search lines come first in each log. "No acceptable version found" among them must not
    // count as a failure, or it would be the first one instead of the expected line.
    const std::vector<ExplainedRun> runs = Explain(RunText(With(kSearched, c.messages)));
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_FALSE(runs[0].failures.empty()) << c.entry;
    const ExplainedFailure& f = runs[0].failures[0];
    // The entry comes back without its timestamp and without the line break that a system text
    // carries.
    EXPECT_EQ(f.entry, c.entry);
    // A rejected download has no code at all, so hasCode is asked first and the expected hex is
    // then empty.
    EXPECT_EQ(f.hasCode ? HexCode(f.code) : "", c.hex) << c.entry;
    EXPECT_EQ(f.codeName, c.name) << c.entry;
    EXPECT_EQ(f.row, c.row) << c.entry;
    // Both texts are required even when the row is empty, so a failure without a row still gets
    // advice.
    EXPECT_FALSE(f.meaning.empty() || f.fix.empty()) << c.entry;
  }
}

TEST(LintExplainLogTest, ATextInTheSystemsOwnLanguageIsFoundThroughTheSystem) {
  const std::string text = RunText(With(
      kSearched, {"Launching file:C:\\pkg\\a.exe",
                  "Launch failed. Error:Das System kann die angegebene Datei nicht finden.\r\n",
                  "Return code of launched file:0"}));
  // Without the system the German text yields no code, but the failure itself is still listed.
  EXPECT_FALSE(Explain(text)[0].failures[0].hasCode);
  GermanTexts german;
  // The failure is copied because the vector it sits in is a temporary that ends with this
  // statement; a reference would dangle.
  const ExplainedFailure f = Explain(text, &german)[0].failures[0];
  ASSERT_TRUE(f.hasCode);
  EXPECT_EQ(f.code, 2u);
  EXPECT_EQ(f.codeName, "ERROR_FILE_NOT_FOUND");
}

TEST(LintExplainLogTest, AnAppendedLogIsOneRunPerHeaderAndTheReportsSayTheSame) {
  const std::string text =
      RunText({"No prerequisite must be installed."}) +
      RunText(With(kSearched, {"Starting download of:Gone", "Download failed. Error:-536870888"}));
  const std::vector<ExplainedRun> runs = Explain(text);
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].line, 2u);
  EXPECT_EQ(runs[1].failures.at(0).line, 16u);
  // One failed run is enough for 1, though the first run had nothing to do.
  EXPECT_EQ(ExplainedLogExitCode(runs), 1);
  const std::string report = ExplainedLogText(runs, "prereq.log");
  // The name after "of:" comes from the earlier "Starting download of:" entry, since the failure
  // line does not hold it.
  EXPECT_NE(report.find("prereq.log:16: Download failed. Error:-536870888\n  of: Gone\n"
                        "  code: 0xE0000018 (-536870888) TransferNotFound\n"),
            std::string::npos)
      << report;
  const std::string json = ExplainedLogJson(runs, "prereq.log");
  EXPECT_NE(json.find("\"hex\": \"0xE0000018\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"exitCode\": 1"), std::string::npos) << json;
  // Text without a header gives a code of its own, so a wrong file is not mistaken for a log
  // without failures.
  EXPECT_EQ(ExplainedLogExitCode(Explain("not a log at all")), 2);
}

}  // namespace
}  // namespace prereq::lint
