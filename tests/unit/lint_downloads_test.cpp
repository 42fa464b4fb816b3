// --check-downloads and --pin through a fetcher that serves files from memory: what each
// configured value is judged against the file, the source rewritten byte for byte, and the
// command's output, exit code and file.
#include <gtest/gtest.h>

#include <map>

#include "download/md5.h"
#include "download/sha256.h"
#include "lint/config_lint.h"
#include "lint/download_check.h"
#include "lint/lint_command.h"
#include "lint/pin.h"
#include "lint/transfer_fetcher.h"
#include "unit/transfer_world.h"

namespace prereq::lint {
namespace {

// Runs the whole text through one digest context. Finish has to come before HexDigest, which reads
// the finished digest.
template <typename Context>
std::string DigestOf(const std::string& bytes) {
  // An empty file gets an empty string here and not the digest of zero bytes, so a Fetched for it
  // carries no digests to compare or pin.
  if (bytes.empty()) return {};
  Context context;
  context.Add(bytes.data(), bytes.size());
  context.Finish();
  std::string hex;
  context.HexDigest(&hex);
  return hex;
}

// Files by URL; any other URL is a 404. A redirect table sends one URL to another.
class MemoryFetcher final : public Fetcher {
 public:
  // Plays a whole download from the maps: notes the URL, follows a redirect, then fills in status,
  // size, digests and, if asked, the signature. The URL is noted before the redirect, so
  // fetchedUrls shows what the checker asked for and finalUrl where the file came from.
  Fetched Fetch(const std::string& url, TextView signedBy, FetchProgress& progress) override {
    fetchedUrls.push_back(url);
    Fetched out;
    std::string at = url;
    // One step is followed; a target that is itself redirected would be looked up in files as it
    // is.
    if (redirects.count(at) != 0) at = redirects[at];
    out.finalUrl = at;
    const auto file = files.find(at);
    // Returns before complete is set and without digests, as for a server that answered but had no
    // file.
    if (file == files.end()) {
      out.status = 404;
      out.failure = StatusFailureText(404);
      return out;
    }
    out.status = 200;
    out.complete = true;
    out.size = file->second.size();
    // Reports every full MiB from 0 and then the end. For 9 MiB that is 0 to 8 MiB in the loop and
    // 9 after it, which gives the command its "8.0 MiB of 9.0 MiB" line; an empty file gets the
    // last call alone.
    for (uint64_t sent = 0; sent < out.size; sent += 1u << 20) progress.Received(sent, out.size);
    progress.Received(out.size, out.size);
    out.md5 = DigestOf<Md5Context>(file->second);
    out.sha256 = DigestOf<Sha256Context>(file->second);
    // Without a SignedBy nothing is checked, even when the fetcher can check signatures.
    if (checksSignatures && !signedBy.empty()) {
      out.signatureChecked = true;
      out.signer = signer;
      // The whole SignedBy text is compared with the one signer, so a list of names with '|' would
      // not match in this fake. Copying char by char suits ASCII names.
      out.signature = signedBy == Text(signer.begin(), signer.end()) ? 0 : 0x800B010Fu;
      out.signatureText =
          out.signature == 0 ? "passes" : "The certificate's CN name does not match";
    }
    return out;
  }
  bool ChecksSignatures() const override { return checksSignatures; }

  std::map<std::string, std::string> files;
  std::map<std::string, std::string> redirects;
  std::vector<std::string> fetchedUrls;
  // Off by default, which makes a SignedBy come out as NotChecked; a test turns it on before the
  // fetch.
  bool checksSignatures = false;
  std::string signer = "Example Ltd";
};

// For tests that look at results alone. The command's own progress lines are tested through
// RunLintCommand further down.
class NoProgress final : public FetchProgress {
 public:
  void Begin(const std::string&) override {}
  void Received(uint64_t, uint64_t) override {}
};

constexpr const char* kUrl = "http://127.0.0.1/a.exe";
const std::string kFile = "MZ setup bytes";
// Computed from kFile when the program starts. Variables of one source file are initialized in the
// order they are written, so kFile has to stay above both digests.
const std::string kSha = DigestOf<Sha256Context>(kFile);
const std::string kMd5 = DigestOf<Md5Context>(kFile);

std::string Upper(std::string text) {
  // toupper is undefined for negative values, and a plain char may be negative, hence the cast
  // through unsigned char.
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The keys land in section [A] right after its Url. Each key needs its own line break, and an
// empty string leaves a prerequisite with nothing but a Url.
std::string Source(const std::string& keys) {
  return "[PREREQUISITES]\nApp1=A\n[A]\nUrl=" + std::string(kUrl) + "\n" + keys;
}

// Linting comes first because CheckDownloads takes the configuration from the report it fills.
std::vector<DownloadCheck> Checked(const std::string& source, MemoryFetcher& fetcher,
                                   LintReport& report) {
  LintUtf8Source(source, report);
  NoProgress progress;
  return CheckDownloads(report, fetcher, progress);
}

// kFile has 14 bytes, so ExactSize=14 matches and 15 differs. The digests are judged unequally:
// for MD5 the first 32 characters count and the "zz" after them is ignored, while a SHA256 with
// one character too many differs. Any value that differs makes the exit code 2; NotGiven and
// NotChecked leave it at 0.
TEST(CheckDownloadsTest, EachValueIsJudgedAsTheChainerJudgesTheFile) {
  const struct {
    const char* what;
    std::string keys;
    bool signatures;
    Verdict exactSize, md5, sha256, signedBy;
    int exit;
  } cases[] = {
      {"nothing given", "", false, Verdict::NotGiven, Verdict::NotGiven, Verdict::NotGiven,
       Verdict::NotGiven, 0},
      {"all match, digests in upper case, MD5 with more after its 32",
       "ExactSize=" + std::to_string(kFile.size()) + "\nMD5=" + Upper(kMd5) +
           "zz\nSHA256=" + Upper(kSha) + "\n",
       false, Verdict::Matches, Verdict::Matches, Verdict::Matches, Verdict::NotGiven, 0},
      {"a size off by one", "ExactSize=" + std::to_string(kFile.size() + 1) + "\n", false,
       Verdict::Differs, Verdict::NotGiven, Verdict::NotGiven, Verdict::NotGiven, 2},
      {"ExactSize 0 is no check", "ExactSize=0\n", false, Verdict::NotGiven, Verdict::NotGiven,
       Verdict::NotGiven, Verdict::NotGiven, 0},
      {"an MD5 one character short", "MD5=" + kMd5.substr(1) + "\n", false, Verdict::NotGiven,
       Verdict::Differs, Verdict::NotGiven, Verdict::NotGiven, 2},
      {"a SHA256 with one character more", "SHA256=" + kSha + "0\n", false, Verdict::NotGiven,
       Verdict::NotGiven, Verdict::Differs, Verdict::NotGiven, 2},
      {"SignedBy where no signature is checked", "SignedBy=Example Ltd\n", false, Verdict::NotGiven,
       Verdict::NotGiven, Verdict::NotGiven, Verdict::NotChecked, 0},
      {"SignedBy naming the signer", "SignedBy=Example Ltd\n", true, Verdict::NotGiven,
       Verdict::NotGiven, Verdict::NotGiven, Verdict::Matches, 0},
      {"SignedBy naming another", "SignedBy=Other Ltd\n", true, Verdict::NotGiven,
       Verdict::NotGiven, Verdict::NotGiven, Verdict::Differs, 2},
  };
  for (const auto& c : cases) {
    MemoryFetcher fetcher;
    fetcher.files[kUrl] = kFile;
    // Set before the check runs, since it decides whether SignedBy gives Matches or Differs, or
    // else NotChecked.
    fetcher.checksSignatures = c.signatures;
    LintReport report;
    const std::vector<DownloadCheck> checks = Checked(Source(c.keys), fetcher, report);
    // Asserted before checks[0] is read: without an entry the lines below would index an empty
    // vector.
    ASSERT_EQ(checks.size(), 1u) << c.what;
    EXPECT_EQ(checks[0].exactSize.verdict, c.exactSize) << c.what;
    EXPECT_EQ(checks[0].md5.verdict, c.md5) << c.what;
    EXPECT_EQ(checks[0].sha256.verdict, c.sha256) << c.what;
    EXPECT_EQ(checks[0].signedBy.verdict, c.signedBy) << c.what;
    EXPECT_EQ(DownloadsExitCode(checks), c.exit) << c.what;
  }
}

// A has a SetupFile and so gives no download at all. B is listed twice but checked and fetched
// once. C, E and F are reported as skipped, and D, whose bracketed name is no known folder, is
// fetched with its text unchanged.
TEST(CheckDownloadsTest, OnlyTheUrlsTheChainerFetchesAreFetched) {
  MemoryFetcher fetcher;
  fetcher.files["http://h/b.exe"] = kFile;
  LintReport report;
  const std::vector<DownloadCheck> checks = Checked(
      "[PREREQUISITES]\nApp1=A\nApp2=B\nApp3=C\nApp4=D\nApp5=B\nApp6=E\nApp7=F\n"
      "[A]\nSetupFile=a.exe\nUrl=http://h/a.exe\n"  // SetupFile decides
      "[B]\nUrl=http://h/b.exe\n"
      "[C]\nUrl=%SERVER%/c.exe\n"
      "[D]\nUrl=http://h/[NoSuchFolder]/My%20Setup.exe\n"  // stays as written: fetched
      "[E]\nUrl=file://C:/e.exe\n"
      "[F]\nUrl=[ProgramFilesFolder]f.exe\n",
      fetcher, report);
  std::vector<std::string> names;
  // A trailing '-' marks a download that was skipped, so one comparison covers the order, the
  // single B and which ones were not fetched.
  for (const DownloadCheck& c : checks) names.push_back(c.name + (c.skipped.empty() ? "" : "-"));
  EXPECT_EQ(names, (std::vector<std::string>{"B", "C-", "D", "E-", "F-"}));
  EXPECT_EQ(fetcher.fetchedUrls,
            (std::vector<std::string>{"http://h/b.exe", "http://h/[NoSuchFolder]/My%20Setup.exe"}));
  // The reason quotes the part of the Url that stopped the fetch. Indexes follow the names above:
  // 1 is C and 4 is F.
  EXPECT_NE(checks[1].skipped.find("%SERVER%"), std::string::npos);
  EXPECT_NE(checks[4].skipped.find("[ProgramFilesFolder]"), std::string::npos);
  EXPECT_FALSE(checks[2].fetched.complete);
  // The fetcher serves B alone, so D is the one that fails. Skipped downloads count as warnings
  // and not as errors.
  EXPECT_EQ(CountErrors(checks), 1u);    // D: 404
  EXPECT_EQ(CountWarnings(checks), 3u);  // not fetched
}

// The pin of one prerequisite whose file is kFile.
PinOutcome Pinned(const std::string& source, bool signatures = false) {
  // Serves kFile at kUrl alone, so a source with any other URL ends in a 404, which the blocking
  // test relies on.
  MemoryFetcher fetcher;
  fetcher.files[kUrl] = kFile;
  fetcher.checksSignatures = signatures;
  LintReport report;
  const std::vector<DownloadCheck> checks = Checked(source, fetcher, report);
  // The pin must get the same source that was checked, because it returns that text with the
  // values of the checks written into it.
  return PinSource(source, checks);
}

// Missing keys are added right after the Url line, SHA256 first and then ExactSize, with the line
// break the source uses. When the Url ends the file without a break, a break goes before each
// added line and none after the last. Keys already there are changed in place, keeping the blanks
// around the value; an MD5 is corrected if present but not added.
TEST(PinTest, TheDigestAndSizeGoIntoTheSectionAndNothingElseChanges) {
  const std::string sha = "SHA256=" + kSha;
  const std::string size = "ExactSize=" + std::to_string(kFile.size());
  const std::string url = "Url=" + std::string(kUrl);
  const struct {
    const char* what;
    std::string source;
    std::string pinned;
  } cases[] = {
      {"LF, added after the Url",
       "[PREREQUISITES]\nApp1=A\n[A]\n" + url + "\nNoUiCommandLine=/S\n[Other]\nk=v\n",
       "[PREREQUISITES]\nApp1=A\n[A]\n" + url + "\n" + sha + "\n" + size +
           "\nNoUiCommandLine=/S\n[Other]\nk=v\n"},
      {"CR LF and a UTF-8 mark", "\xEF\xBB\xBF[PREREQUISITES]\r\nApp1=A\r\n[A]\r\n" + url + "\r\n",
       "\xEF\xBB\xBF[PREREQUISITES]\r\nApp1=A\r\n[A]\r\n" + url + "\r\n" + sha + "\r\n" + size +
           "\r\n"},
      {"the Url on the last line, without a line break",
       "[PREREQUISITES]\r\nApp1=A\r\n[A]\r\n" + url,
       "[PREREQUISITES]\r\nApp1=A\r\n[A]\r\n" + url + "\r\n" + sha + "\r\n" + size},
      {"existing keys keep their place and their blanks; a wrong MD5 is set, none added",
       Source("SHA256 = 00\t\nMD5=" + std::string(32, '0') + "\nExactSize=1\n"),
       Source("SHA256 = " + kSha + "\t\nMD5=" + kMd5 + "\n" + size + "\n")},
      {"values that match stay as written",
       Source("SHA256=" + Upper(kSha) + "\nExactSize= " + std::to_string(kFile.size()) +
              "\nMD5=" + Upper(kMd5) + "\n"),
       Source("SHA256=" + Upper(kSha) + "\nExactSize= " + std::to_string(kFile.size()) +
              "\nMD5=" + Upper(kMd5) + "\n")},
      {"an empty SHA256 and ExactSize=0 get their values", Source("SHA256=\nExactSize=0\n"),
       Source(sha + "\n" + size + "\n")},
      {"sections without a Url, and a formatted Url, stay as they are",
       "[PREREQUISITES]\nApp1=S\nApp2=F\nApp3=A\n[S]\nSetupFile=s.exe\n[F]\n"
       "Url=[TempFolder]f.exe\nSHA256=1\n[A]\n" +
           url + "\n",
       "[PREREQUISITES]\nApp1=S\nApp2=F\nApp3=A\n[S]\nSetupFile=s.exe\n[F]\n"
       "Url=[TempFolder]f.exe\nSHA256=1\n[A]\n" +
           url + "\n" + sha + "\n" + size + "\n"},
      {"only the first of a key written twice, the one the chainer reads",
       Source("ExactSize=5\nExactSize=6\n"), Source(sha + "\n" + size + "\nExactSize=6\n")},
  };
  for (const auto& c : cases) {
    const PinOutcome outcome = Pinned(c.source);
    EXPECT_FALSE(outcome.Blocked()) << c.what;
    // The whole text is compared, so a changed line end, a lost mark or a touched section fails
    // the case.
    EXPECT_EQ(outcome.source, c.pinned) << c.what;
  }
}

// Both files are refused although the second one arrives: its bytes are served, but the signer is
// not the one SignedBy names, and pinning it would fix the digest of a file that the configuration
// itself rejects.
TEST(PinTest, WhatCannotBePinnedBlocksThePinAndSaysWhy) {
  const struct {
    const char* what;
    std::string source;
    bool signatures;
    const char* why;
  } cases[] = {
      {"a 404", "[PREREQUISITES]\nApp1=A\n[A]\nUrl=http://127.0.0.1/gone.exe\n", false,
       "no such file (status 404)"},
      {"a SignedBy the file does not pass", Source("SignedBy=Other Ltd\n"), true,
       "does not pass its SignedBy"},
  };
  for (const auto& c : cases) {
    const PinOutcome outcome = Pinned(c.source, c.signatures);
    EXPECT_TRUE(outcome.Blocked()) << c.what;
    // One prerequisite must give one blocker, and the next line reads that first entry.
    ASSERT_EQ(outcome.blockers.size(), 1u) << c.what;
    EXPECT_NE(outcome.blockers[0].find(c.why), std::string::npos) << outcome.blockers[0];
  }
  // A SignedBy that cannot be checked here does not block: it stays and the note says so.
  const PinOutcome unchecked = Pinned(Source("SignedBy=Other Ltd\n"));
  EXPECT_FALSE(unchecked.Blocked());
  // notes has one list for each check; the remark about the signature is the last in the list of
  // the first.
  EXPECT_NE(unchecked.notes[0].back().find("not checked"), std::string::npos);
}

// Files in memory; a replace that can be made to fail.
class DownloadSystem final : public LintSystem {
 public:
  bool ReadFile(const std::string& path, std::string* bytes, std::string*) override {
    *bytes = files.at(path);  // every case has its source
    return true;
  }
  // Fails on each call, so a pin that wrote through it instead of ReplaceAtomically could not pass
  // the "pinned" case.
  bool WriteFile(const std::string&, const std::string&, const std::string&,
                 std::string* reason) override {
    *reason = "not used here";
    return false;
  }
  bool ReplaceAtomically(const std::string& path, const std::string& bytes,
                         std::string* reason) override {
    ++replaces;
    // A failed replace returns before the map changes: the file keeps its old contents whole,
    // which the "a failed replace" case compares.
    if (replaceFails) {
      *reason = "the disk is full";
      return false;
    }
    files[path] = bytes;
    return true;
  }
  bool Detect(const IniFile&, const std::string&, Detection*, std::string* reason) override {
    *reason = "no search here";
    return false;
  }
  // Hands out the address of a member, so the system keeps ownership and has to outlive the
  // command's run.
  Fetcher* DownloadFetcher() override { return &fetcher; }
  void Out(const std::string& text) override { out += text; }
  void Err(const std::string& text) override { err += text; }

  MemoryFetcher fetcher;
  std::map<std::string, std::string> files;
  bool replaceFails = false;
  int replaces = 0;
  std::string out;
  std::string err;
};

// A pin replaces the file when each download came whole and could be pinned; otherwise it exits 2
// and leaves the file alone. A check without --pin changes nothing even when it succeeds, and
// --pin without the UTF-8 input is a usage error, 64.
TEST(DownloadCommandTest, PinWritesOnlyWhenEverythingCame) {
  // Has neither SHA256 nor ExactSize, so a pin that succeeds is bound to change the text.
  const std::string source = Source("");
  const struct {
    const char* what;
    std::vector<std::string> args;
    std::string file;  // what the fetcher serves at kUrl; empty: a 404
    bool replaceFails;
    int exit;
    // Whether src.ini differs from the source after the run.
    bool changed;
    // Pieces that must occur in stdout and stderr. An empty piece is found in any text, so "" here
    // checks nothing; it does not demand silence.
    const char* out;
    const char* err;
  } cases[] = {
      {"pinned",
       {"--input", "utf-8", "--pin", "src.ini"},
       kFile,
       false,
       0,
       true,
       "src.ini pinned",
       ""},
      {"a 404 writes nothing",
       {"--input", "utf-8", "--pin", "src.ini"},
       "",
       false,
       2,
       false,
       "nothing written to src.ini",
       ""},
      {"an empty file writes nothing",
       {"--input", "utf-8", "--pin", "src.ini"},
       "EMPTY",
       false,
       2,
       false,
       "cannot be pinned: the server sent an empty file",
       ""},
      {"a failed replace",
       {"--input", "utf-8", "--pin", "src.ini"},
       kFile,
       true,
       2,
       false,
       "nothing written",
       "cannot write src.ini: the disk is full"},
      {"check only",
       {"--input", "utf-8", "--check-downloads", "src.ini"},
       kFile,
       false,
       0,
       false,
       "1 download: 0 errors, 0 warnings",
       ""},
      {"pin needs the UTF-8 source",
       {"--pin", "src.ini"},
       kFile,
       false,
       64,
       false,
       "",
       "--pin writes into a UTF-8 source"},
      {"big files show their progress",
       {"--input", "utf-8", "--check-downloads", "src.ini"},
       std::string(9u << 20, 'x'),
       false,
       0,
       false,
       "size 9437184 bytes",
       "prereq-lint: http://127.0.0.1/a.exe: 8.0 MiB of 9.0 MiB\n"},
  };
  for (const auto& c : cases) {
    DownloadSystem system;
    system.files["src.ini"] = source;
    // An empty string already means that the URL is unknown, so the word EMPTY stands for a file
    // that is served with no bytes.
    if (!c.file.empty()) system.fetcher.files[kUrl] = c.file == "EMPTY" ? "" : c.file;
    system.replaceFails = c.replaceFails;
    EXPECT_EQ(RunLintCommand(c.args, false, system), c.exit) << c.what << system.out << system.err;
    // Compares the stored file and not the exit code, so a run that reports failure after writing
    // would still be caught.
    EXPECT_EQ(system.files["src.ini"] != source, c.changed) << c.what;
    EXPECT_NE(system.out.find(c.out), std::string::npos) << c.what << "\n" << system.out;
    EXPECT_NE(system.err.find(c.err), std::string::npos) << c.what << "\n" << system.err;
  }
}

// The configured MD5 matches and SignedBy is not given, so the results are "matches" and "absent"
// and the exit code is 0.
TEST(DownloadCommandTest, JsonTellsEachDownloadAndItsChecks) {
  DownloadSystem system;
  system.files["src.ini"] = Source("MD5=" + kMd5 + "\n");
  system.fetcher.files["http://127.0.0.1/real.exe"] = kFile;
  // kUrl itself is not among the files: the download can succeed only through the redirect, and
  // finalUrl must then name the target.
  system.fetcher.redirects[kUrl] = "http://127.0.0.1/real.exe";
  EXPECT_EQ(
      RunLintCommand({"--json", "--input", "utf-8", "--check-downloads", "src.ini"}, false, system),
      0);
  // Two pieces run over a line break and ten blanks, so they fix the layout of the JSON as well as
  // its values.
  for (const std::string& piece : {std::string("\"finalUrl\": \"http://127.0.0.1/real.exe\""),
                                   std::string("\"status\": 200"), "\"sha256\": \"" + kSha + "\"",
                                   std::string("\"MD5\": {\n          \"result\": \"matches\""),
                                   std::string("\"SignedBy\": {\n          \"result\": \"absent\""),
                                   std::string("\"exitCode\": 0")}) {
    EXPECT_NE(system.out.find(piece), std::string::npos) << piece << "\n" << system.out;
  }
}

}  // namespace
}  // namespace prereq::lint

namespace prereq::lint {
namespace {

// prereq-lint.exe's fetcher on the fake client: the chainer's transfer into a temporary file
// that is gone afterwards, where a redirect led, and a 404 in words.
TEST(TransferFetcherTest, TellsWhereTheFileCameFromAndWhyItDidNot) {
  testing::TransferWorld world;
  // The fetcher's temporary files go here. keep.txt was there before, so it must survive the
  // clean-up.
  world.platform.files.AddFolder(u"C:\\Users\\u\\AppData\\Local\\Temp");
  world.platform.files.AddFile(u"C:\\Users\\u\\AppData\\Local\\Temp\\keep.txt", "k");
  fake::HttpReply moved;
  moved.redirectTo = u"http://other.example.test/files/f.bin";
  world.File().replies.push_back(moved);
  // These bytes are served at the redirect's target, so the size and digests below prove that the
  // body came from there.
  const std::string bytes = testing::Pattern(70000);
  world.platform.internet.AddResource(u"other.example.test", 80, u"/files/f.bin", bytes);
  TransferFetcher fetcher(world.platform.Get());
  NoProgress progress;

  const Fetched moved1 = fetcher.Fetch("http://dl.example.test/f.bin", u"", progress);
  EXPECT_TRUE(moved1.complete) << moved1.failure;
  EXPECT_EQ(moved1.status, 200u);
  EXPECT_EQ(moved1.finalUrl, "http://other.example.test/files/f.bin");
  EXPECT_EQ(moved1.size, bytes.size());
  EXPECT_EQ(moved1.sha256, DigestOf<Sha256Context>(bytes));
  EXPECT_EQ(moved1.md5, DigestOf<Md5Context>(bytes));
  // SignedBy was passed empty, so no signature check takes place.
  EXPECT_FALSE(moved1.signatureChecked);

  // Asks the second host, which is known, for a path it does not have: the failure is the server's
  // 404 and not a lost connection.
  const Fetched missing = fetcher.Fetch("http://other.example.test/gone.bin", u"", progress);
  EXPECT_FALSE(missing.complete);
  EXPECT_EQ(missing.status, 404u);
  EXPECT_EQ(missing.failure, "the server has no such file (status 404)");
  std::vector<FindEntry> entries;
  // Listed after both the good and the failed fetch, so one look covers the clean-up in either
  // case.
  world.platform.files.ListFolder(u"C:\\Users\\u\\AppData\\Local\\Temp\\*", &entries);
  std::vector<std::string> left;
  for (const FindEntry& entry : entries) {
    // A Windows folder listing contains the entries for the folder itself and its parent; they are
    // no leftovers.
    if (entry.name != u"." && entry.name != u"..") left.push_back(testing::Narrow(entry.name));
  }
  EXPECT_EQ(left, std::vector<std::string>{"keep.txt"});
}

// A reconnect that finds another file at the URL starts it again: the size and the digests are
// those of the file that came whole.
TEST(TransferFetcherTest, AFileStartedAgainIsCountedFromItsStart) {
  testing::TransferWorld world;
  world.platform.files.AddFolder(u"C:\\Users\\u\\AppData\\Local\\Temp");
  fake::HttpReply cut;
  // The first reply breaks off after 70000 of the 400000 bytes, which makes the fetcher connect
  // again.
  cut.cutAt = 70000;
  cut.cutError = win::kErrorInternetConnectionReset;
  fake::HttpReply other;
  other.status = 206;
  // The reply to the reconnect is in itself consistent: 330000 bytes from offset 70000 make up the
  // 400000 that its range names.
  other.body = testing::Pattern(330000, 70000);
  other.contentRange = u"bytes 70000-399999/400000";
  fake::HttpReply whole;
  whole.status = 200;
  whole.body = testing::Pattern(400000);
  // Queued in the order they are to be served: the broken transfer, the continuation, then the
  // whole file for the fresh start.
  for (const fake::HttpReply& reply : {cut, other, whole}) world.File().replies.push_back(reply);
  TransferFetcher fetcher(world.platform.Get());
  NoProgress progress;
  const Fetched file = fetcher.Fetch("http://dl.example.test/f.bin", u"", progress);
  ASSERT_TRUE(file.complete) << file.failure;
  // A count carried over the restart would be too high: the 70000 bytes of the first try plus
  // 400000 would give 470000. The digest likewise has to begin anew, or it would cover the first
  // bytes twice.
  EXPECT_EQ(file.size, 400000u);
  EXPECT_EQ(file.sha256, DigestOf<Sha256Context>(testing::Pattern(400000)));
}

}  // namespace
}  // namespace prereq::lint
