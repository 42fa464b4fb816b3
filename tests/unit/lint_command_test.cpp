// prereq-lint's command line on a system of files in memory: what goes to stdout and stderr, and
// the exit code; and the UTF-8 source made into the file the chainer reads.
#include "lint/lint_command.h"

#include <gtest/gtest.h>

#include <map>

#include "lint/utf8_source.h"
#include "unit/text_util.h"

namespace prereq::lint {
namespace {

using testing::U;
using testing::Utf16Bytes;

// The result is compared as bytes: FF FE, then the UTF-16 text with CR LF at each line end. In the
// last case the lone byte E4 becomes U+FFFD and is told by its line, 2, while the text around it
// is still converted.
TEST(LintUtf8SourceTest, EachLineEndBecomesCrLfAndNothingElseChanges) {
  const struct {
    const char* what;
    std::string source;
    std::string file;  // after the mark
    // Counted from 1; 0 stands for a source without bad bytes.
    uint32_t badLine;
  } cases[] = {
      {"LF", "[A]\nk=v\n", Utf16Bytes(u"[A]\r\nk=v\r\n"), 0},
      {"CR LF stays", "[A]\r\nk=v", Utf16Bytes(u"[A]\r\nk=v"), 0},
      {"a lone CR", "[A]\rk=v", Utf16Bytes(u"[A]\r\nk=v"), 0},
      {"blank lines are kept", "\n\n[A]\n", Utf16Bytes(u"\r\n\r\n[A]\r\n"), 0},
      {"the UTF-8 mark is dropped", "\xEF\xBB\xBF[\xC3\xA4]", Utf16Bytes(u"[\u00E4]"), 0},
      {"beyond the BMP", "k=\xF0\x9F\x98\x80", Utf16Bytes(u"k=\U0001F600"), 0},
      {"bytes that are not UTF-8", "[A]\nk=\xE4\n", Utf16Bytes(u"[A]\r\nk=\uFFFD\r\n"), 2},
  };
  for (const auto& c : cases) {
    const Utf8Source made = ConfigFromUtf8(c.source);
    EXPECT_FALSE(made.utf16) << c.what;
    EXPECT_EQ(made.file, "\xFF\xFE" + c.file) << c.what;
    EXPECT_EQ(made.badLine, c.badLine) << c.what;
  }
  // The literal arrives as a C string and so ends at its first zero byte: the source is FF FE and
  // '['. The mark alone is enough to set utf16.
  EXPECT_TRUE(ConfigFromUtf8("\xFF\xFE[\0A\0]\0").utf16);
}

TEST(LintUtf8SourceTest, FindingsKeepTheLinesOfTheSource) {
  LintReport report;
  LintUtf8Source(
      "[GeneralOptions]\nOptions=q\nExtractionFolder=[SETUPEXEDIR]\n[PREREQUISITES]\nApp1=A\n"
      "[A]\r\nSetupFile=a.exe\rNoUiCommandLine=/S \xE4\nOptins=m\nSearchType1=5\n"
      "SearchString1=HKLM\\Software\\A\n",
      report);
  std::vector<std::string> found;
  for (const Finding& f : report.findings) found.push_back(std::to_string(f.line) + ":" + f.code);
  EXPECT_EQ(found, (std::vector<std::string>{"8:utf-8", "9:unknown-key"}));
  EXPECT_EQ(report.findings[0].key, "NoUiCommandLine");
  // The bad byte is the error; the unknown key is a warning and is not counted here.
  EXPECT_EQ(report.errors, 1u);
}

// Files in memory; what the command prints.
class MemorySystem final : public LintSystem {
 public:
  bool ReadFile(const std::string& path, std::string* bytes, std::string* reason) override {
    const auto it = files.find(path);
    // The command repeats this reason twice, in the finding on stdout and in its message on
    // stderr, as the absent.ini case expects.
    if (it == files.end()) {
      *reason = "The system cannot find the file specified.";
      return false;
    }
    *bytes = it->second;
    return true;
  }
  bool WriteFile(const std::string& path, const std::string& keep, const std::string& bytes,
                 std::string* reason) override {
    // Refused before the map is touched, so a conversion onto its own source leaves the source as
    // it was.
    if (path == keep) {
      *reason = "it is " + keep + " itself";
      return false;
    }
    files[path] = bytes;
    return true;
  }
  // Fails on each call, which lets the --detect case check that the reason reaches stderr and the
  // exit code is 2.
  bool Detect(const IniFile&, const std::string&, Detection*, std::string* reason) override {
    *reason = "no search here";
    return false;
  }
  void Out(const std::string& text) override { out += text; }
  void Err(const std::string& text) override { err += text; }

  std::map<std::string, std::string> files;
  std::string out;
  std::string err;
};

// Makes the UTF-16 file the command reads by default. The text must have bare LF line ends: a CR
// LF in it would come out as CR CR LF.
std::string Config(const std::string& text) {
  std::string crlf;
  for (char c : text) crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
  return "\xFF\xFE" + Utf16Bytes(U(crlf));
}

constexpr const char* kWarnings =
    "[GeneralOptions]\nOptions=q\n[PREREQUISITES]\nApp1=A\n[A]\nSetupFile=a.exe\n"
    "NoUiCommandLine=/S\nOptins=m\nSearchType1=5\nSearchString1=HKLM\\A\n";

// Exit 1 means warnings are left, 0 that none are, 2 that the work could not be done. Ignoring
// both codes of kWarnings therefore turns 1 into 0.
TEST(LintCommandTest, CommandLinesAndWhatTheyGive) {
  const struct {
    std::vector<std::string> args;
    int exit;
    std::vector<std::string> out;  // pieces stdout holds
    std::vector<std::string> err;  // pieces stderr holds
  } cases[] = {
      {{"pkg.ini"},
       1,
       {"pkg.ini:6: warning: ", "[setup-in-temp]", "[unknown-key]", "2 warnings"},
       {}},
      {{"--quiet", "pkg.ini"}, 1, {"pkg.ini:8: warning: "}, {}},
      {{"--ignore", "setup-in-temp", "--ignore=unknown-key", "pkg.ini"},
       0,
       {"0 errors, 0 warnings (2 ignored)"},
       {}},
      {{"--json", "--quiet", "pkg.ini"},
       1,
       {"\"version\": \"", "\"schema\": 1", "\"ignored\": 0"},
       {}},
      {{"--input", "utf-8", "src.ini"}, 1, {"src.ini:8: warning: "}, {}},
      {{"--version"}, 0, {"prereq-lint "}, {}},
      {{"/?"}, 0, {"--convert IN OUT", "Exit code: "}, {}},
      {{"absent.ini"},
       2,
       {"absent.ini: error: cannot read the file: The system cannot find"},
       {"prereq-lint: cannot read absent.ini: The system cannot find the file specified.\n"}},
      {{"--detect", "pkg.ini"}, 2, {}, {"prereq-lint: no search here\n"}},
      {{"--convert", "src.ini", "src.ini"}, 2, {}, {"cannot write src.ini: it is src.ini itself"}},
      {{"--convert", "pkg.ini", "out.ini"}, 2, {}, {"UTF-16 byte-order mark"}},
  };
  for (const auto& c : cases) {
    MemorySystem system;
    system.files["pkg.ini"] = Config(kWarnings);
    system.files["src.ini"] = kWarnings;
    const std::string what = ::testing::PrintToString(c.args);
    EXPECT_EQ(RunLintCommand(c.args, true, system), c.exit) << what << system.out << system.err;
    for (const std::string& piece : c.out)
      EXPECT_NE(system.out.find(piece), std::string::npos) << what << "\n" << system.out;
    for (const std::string& piece : c.err)
      EXPECT_NE(system.err.find(piece), std::string::npos) << what << "\n" << system.err;
    // An empty err list demands a silent stderr, whereas an empty out list checks nothing about
    // stdout.
    if (c.err.empty()) {
      EXPECT_EQ(system.err, "") << what;
    }
  }
}

// Converting exits 0 and prints nothing although kWarnings holds two warnings. The output must
// equal the bytes Config makes, and the source must stay untouched.
TEST(LintCommandTest, AConvertedSourceIsTheFileItWasLintedAs) {
  MemorySystem system;
  system.files["src.ini"] = kWarnings;
  EXPECT_EQ(RunLintCommand({"--convert", "src.ini", "pkg.ini"}, false, system), 0) << system.err;
  EXPECT_EQ(system.files["pkg.ini"], Config(kWarnings));
  EXPECT_EQ(system.files["src.ini"], kWarnings);
  EXPECT_EQ(system.out + system.err, "");
}

TEST(LintCommandTest, AWrongCommandLineExits64WithTheShortUsage) {
  // No files are put into the system, so a command line that got past the option check would fail
  // with a read error instead of the usage exit code.
  const std::vector<std::vector<std::string>> wrong = {
      {},
      {"--bogus", "pkg.ini"},
      {"a.ini", "b.ini"},
      {"--ignore", "no-such-code", "pkg.ini"},
      {"--ignore"},
      {"--input", "latin-1", "pkg.ini"},
      {"--convert", "only-in"},
      {"--convert", "a", "b", "pkg.ini"},
  };
  for (const auto& args : wrong) {
    MemorySystem system;
    EXPECT_EQ(RunLintCommand(args, false, system), kExitUsage) << ::testing::PrintToString(args);
    // rfind with position 0 can match at the start alone, so this tests a prefix.
    EXPECT_EQ(system.err.rfind("prereq-lint: ", 0), 0u) << system.err;
    EXPECT_NE(system.err.find("\nusage: prereq-lint "), std::string::npos) << system.err;
    EXPECT_EQ(system.err.find("--detect  "), std::string::npos) << "not the whole help";
    EXPECT_EQ(system.out, "");
  }
}

}  // namespace
}  // namespace prereq::lint
