/*
 * Turns the words of a command line into one run of the tool and its exit code. ParseLintArguments
 * settles what can be told from the words alone, and RunLintCommand then goes one way: help,
 * version, conversion, log explanation, download checks or the plain report. Files, network and
 * output are reached through LintSystem, so the logic here does not depend on the platform.
 * Reports go to Out, while failures and progress go to Err, which keeps a JSON document on Out
 * whole.
 */
#include "lint/lint_command.h"

#include "lint/download_check.h"
#include "lint/download_report.h"
#include "lint/json_report.h"
#include "lint/json_writer.h"
#include "lint/text_report.h"
#include "lint/utf8_source.h"

namespace prereq::lint {
namespace {

constexpr const char* kUsage =
    "usage: prereq-lint [--json] [--quiet] [--detect | --check-downloads | --pin] [--input utf-8]\n"
    "       [--ignore CODE]... CONFIG | --explain-log LOG | --convert IN OUT | --version | "
    "--help\n";

// "FILE: error: cannot read the file: REASON" in the form of the chosen kind.
std::string UnreadableOutput(const LintArguments& args, const std::string& reason) {
  const Finding finding{
      Severity::Error, 0, "unreadable", "cannot read the file: " + reason, {}, {}};
  if (!args.json) return FindingLine(args.path, finding) + "\n";
  JsonWriter json;
  json.BeginObject();
  WriteToolMembers(json, args.path);
  WriteFindings(json, {finding});
  // There is no LintReport to count from here, so the totals are written by hand: they must agree
  // with the one finding above and with the kExitErrors that RunLintCommand returns.
  json.Key("errors").Number(1).Key("warnings").Number(0).Key("ignored").Number(0);
  json.Key("exitCode").Number(kExitErrors).EndObject();
  return json.Take();
}

int Convert(const LintArguments& args, LintSystem& system) {
  std::string source;
  std::string reason;
  if (!system.ReadFile(args.convertFrom, &source, &reason)) {
    system.Err("prereq-lint: cannot read " + args.convertFrom + ": " + reason + "\n");
    return kExitErrors;
  }
  const Utf8Source made = ConfigFromUtf8(source);
  // Both tests of the source come before WriteFile, so a source that cannot be converted leaves an
  // existing OUT as it was.
  if (made.utf16) {
    system.Err("prereq-lint: " + args.convertFrom +
               " begins with a UTF-16 byte-order mark: it is no UTF-8 source\n");
    return kExitErrors;
  }
  if (made.badLine != 0) {
    system.Err(args.convertFrom + ":" + std::to_string(made.badLine) +
               ": error: bytes that are not UTF-8; nothing written\n");
    return kExitErrors;
  }
  // IN is passed as the file to keep: the system refuses an OUT that is the same file under
  // another name, which comparing the two paths here would miss.
  if (!system.WriteFile(args.convertTo, args.convertFrom, made.file, &reason)) {
    system.Err("prereq-lint: cannot write " + args.convertTo + ": " + reason + "\n");
    return kExitErrors;
  }
  return kExitClean;
}

// A line on stderr each time another kProgressStep bytes of a file have come.
class ProgressLines final : public FetchProgress {
 public:
  // 4 << 20 is 4194304 bytes, that is 4 MiB.
  static constexpr uint64_t kProgressStep = 4u << 20;
  explicit ProgressLines(LintSystem& system) : system_(system) {}
  void Begin(const std::string& url) override {
    url_ = url;
    // One object serves all the files of a run, so the threshold starts again for each; otherwise
    // a small file after a large one would show no progress.
    next_ = kProgressStep;
  }
  void Received(uint64_t bytes, uint64_t expected) override {
    if (bytes < next_) return;
    // Moves to the first multiple of the step above bytes, so a jump over several steps prints one
    // line: at 9 MiB, 9 / 4 + 1 is 3 and the next line is due at 12 MiB.
    next_ = (bytes / kProgressStep + 1) * kProgressStep;
    system_.Err("prereq-lint: " + url_ + ": " + Mebibytes(bytes) +
                (expected != 0 ? " of " + Mebibytes(expected) : std::string()) + "\n");
  }

 private:
  static std::string Mebibytes(uint64_t bytes) {
    // Multiplying before dividing keeps one decimal in whole numbers, cut off and not rounded:
    // 5767168 bytes give 55 tenths, printed as "5.5 MiB".
    const uint64_t tenths = bytes * 10 / (1u << 20);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " MiB";
  }
  LintSystem& system_;
  std::string url_;
  uint64_t next_ = kProgressStep;
};

// --check-downloads and --pin on the configuration read into report from bytes.
int Downloads(const LintArguments& args, const std::string& bytes, const LintReport& report,
              LintSystem& system) {
  Fetcher* fetcher = system.DownloadFetcher();
  if (fetcher == nullptr) {
    system.Err("prereq-lint: this build cannot fetch files\n");
    return kExitErrors;
  }
  // The conversion is made only to test the source; its result is dropped. It stands before the
  // downloads so that a file that cannot be pinned costs no fetching.
  if (args.pin) {
    const Utf8Source made = ConfigFromUtf8(bytes);
    if (made.utf16 || made.badLine != 0) {
      system.Err("prereq-lint: " + args.path + " is no UTF-8 source" +
                 (made.badLine != 0 ? " (line " + std::to_string(made.badLine) + ")" : "") +
                 ": nothing fetched, nothing written\n");
      return kExitErrors;
    }
  }
  ProgressLines progress(system);
  const std::vector<DownloadCheck> checks = CheckDownloads(report, *fetcher, progress);
  PinOutcome outcome;
  PinReport pin;
  int exitCode = DownloadsExitCode(checks);
  if (args.pin) {
    // The pins go into the UTF-8 bytes as they were read, not into the converted configuration,
    // since args.path is the source itself.
    outcome = PinSource(bytes, checks);
    // pin only points at outcome, so outcome has to live until the report below has been made.
    pin.outcome = &outcome;
    // A source that already holds the right pins comes back byte for byte the same; it is then not
    // rewritten, and that counts as success.
    pin.unchanged = !outcome.Blocked() && outcome.source == bytes;
    std::string reason;
    if (!outcome.Blocked() && !pin.unchanged) {
      pin.written = system.ReplaceAtomically(args.path, outcome.source, &reason);
      if (!pin.written) system.Err("prereq-lint: cannot write " + args.path + ": " + reason + "\n");
    }
    // Replaces the exit code of the checks. A blocked outcome or a failed write is neither written
    // nor unchanged and gives kExitErrors; otherwise the warnings left in the checks decide. The
    // report is still printed in each case.
    exitCode = !pin.written && !pin.unchanged ? kExitErrors
               : CountWarnings(checks) > 0    ? kExitWarnings
                                              : kExitClean;
  }
  system.Out(args.json ? DownloadsJsonReport(checks, args.path, pin, exitCode)
                       : DownloadsTextReport(checks, args.path, *fetcher, pin));
  return exitCode;
}

int ExplainLogFile(const LintArguments& args, LintSystem& system) {
  std::string bytes;
  std::string reason;
  if (!system.ReadFile(args.explainLog, &bytes, &reason)) {
    system.Err("prereq-lint: cannot read " + args.explainLog + ": " + reason + "\n");
    return kExitErrors;
  }
  // Texts() may be null, on a system without such messages, and is handed on as it is.
  const std::vector<ExplainedRun> runs = ExplainLog(ReadLogRuns(bytes), system.Texts());
  system.Out(args.json ? ExplainedLogJson(runs, args.explainLog)
                       : ExplainedLogText(runs, args.explainLog));
  return ExplainedLogExitCode(runs);
}

}  // namespace

// Reads the words in one pass that ends at the first error, then applies the rules that need all
// options at once, so options may stand before or after CONFIG. Nothing is printed or opened here:
// a wrong command line is told through error alone.
LintArguments ParseLintArguments(const std::vector<std::string>& args, bool slashHelp) {
  LintArguments out;
  bool optionsEnd = false;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size() && out.error.empty(); ++i) {
    const std::string& arg = args[i];
    // The value of an option: the next argument, or the text after '='.
    auto value = [&](const char* name, std::string* to) {
      // Returns whether arg is this option at all. A missing value also returns true, with error
      // set, so that the chain below does not go on to call the option unknown. The two-word form
      // advances i, and the loop then carries on after the value.
      const std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) == 0) {
        *to = arg.substr(prefix.size());
      } else if (arg == name && i + 1 < args.size()) {
        *to = args[++i];
      } else if (arg == name) {
        out.error = std::string(name) + " needs a value";
      } else {
        return false;
      }
      return true;
    };
    std::string given;
    // An empty word is taken as a file name, and testing for it first keeps arg[0] valid. A lone
    // "-" is no file name here: it ends up as an unknown option.
    if (optionsEnd || arg.empty() || arg[0] != '-') {
      if (slashHelp && !optionsEnd && arg == "/?") {
        out.help = true;
      } else {
        files.push_back(arg);
      }
    } else if (arg == "--") {
      // From here on each word is a file name, which lets CONFIG begin with '-'.
      optionsEnd = true;
    } else if (arg == "--json") {
      out.json = true;
    } else if (arg == "--detect") {
      out.detect = true;
    } else if (arg == "--check-downloads") {
      out.checkDownloads = true;
    } else if (arg == "--pin") {
      out.pin = true;
    } else if (arg == "--quiet" || arg == "-q") {
      out.quiet = true;
    } else if (arg == "--help" || arg == "-h") {
      out.help = true;
    } else if (arg == "--version") {
      out.version = true;
    } else if (arg == "--convert") {
      // Both words must exist: with --convert at index 0, two words in all fail (2 >= 2) and three
      // pass. They are taken as they stand, even when they look like options.
      if (i + 2 >= args.size()) {
        out.error = "--convert needs IN and OUT";
      } else {
        out.convertFrom = args[++i];
        out.convertTo = args[++i];
      }
    } else if (value("--explain-log", &out.explainLog)) {
    } else if (value("--input", &given)) {
      if (given == "utf-8" || given == "UTF-8") {
        out.utf8Input = true;
      } else if (given != "utf-16le" && given != "UTF-16LE" && out.error.empty()) {
        out.error = "--input takes utf-8 or utf-16le, not " + given;
      }
    } else if (value("--ignore", &given)) {
      // When the value is missing, given is empty and error is already set; testing error keeps
      // the "needs a value" message from being overwritten.
      if (!IsFindingCode(given) && out.error.empty()) {
        out.error = "--ignore: no finding has the code " + given;
      }
      out.ignore.push_back(given);
    } else {
      out.error = "unknown option " + arg;
    }
  }
  // Help and version leave before the rules below, so they need no CONFIG.
  if (!out.error.empty() || out.help || out.version) return out;
  if (!out.convertFrom.empty() || !out.explainLog.empty()) {
    if (!files.empty()) out.error = "--convert and --explain-log take no CONFIG";
    return out;
  }
  // --pin need not be joined by --check-downloads: RunLintCommand sends either one to Downloads.
  if (out.pin && !out.utf8Input) {
    out.error = "--pin writes into a UTF-8 source: give --input utf-8";
  } else if ((out.pin || out.checkDownloads) && out.detect) {
    out.error = "--detect goes alone, without --check-downloads or --pin";
  } else if (files.size() > 1) {
    out.error = "one configuration at a time";
  } else if (files.empty()) {
    out.error = "no configuration given";
  } else {
    out.path = files[0];
  }
  return out;
}

std::string LintHelp(bool windows) {
  std::string help = kUsage;
  help +=
      "Shows how the chainer reads the configuration CONFIG (UTF-16LE, as the main setup writes\n"
      "it beside prereq.exe) and explains every problem it can see, each with its line.\n"
      "  --json           one JSON document for tools instead of the report for people\n"
      "  --quiet          the findings only\n"
      "  --detect         also run the search on this machine and show each prerequisite's\n"
      "                   state and what decided it; nothing is downloaded or installed\n";
  // Completes the --detect paragraph, so it has to stay between the two halves of the option list.
  if (!windows) help += "                   (prereq-lint.exe on Windows only)\n";
  help +=
      "  --input utf-8    CONFIG is a UTF-8 source: lint it as --convert would write it, with\n"
      "                   the same line numbers\n"
      "  --ignore CODE    leave out the warnings of that code (the code ends each finding);\n"
      "                   may be given more than once\n"
      "  --check-downloads  fetch every Url and tell for each: the status and where it came\n"
      "                   from, its size and SHA-256, its signer, and whether the ExactSize,\n"
      "                   MD5, SHA256 and SignedBy given match it\n"
      "  --pin            as --check-downloads, then write SHA256= and ExactSize= of each file\n"
      "                   into the UTF-8 source CONFIG (with --input utf-8); nothing is written\n"
      "                   when a download fails\n"
      "  --explain-log LOG\n"
      "                   explain a chainer log: each run's outcome and result code, and for\n"
      "                   each failure its code, what it means and what to change\n"
      "  --convert IN OUT write the UTF-8 source IN as a configuration OUT (UTF-16LE with its\n"
      "                   byte-order mark, lines ending in CR LF); OUT may not be IN\n"
      "  --version        the version of prereq-lint\n"
      "Exit code: 0 clean, 1 warnings, 2 errors (or a file that cannot be read or written),\n"
      "64 a wrong command line.\n";
  return help;
}

int RunLintCommand(const std::vector<std::string>& words, bool windows, LintSystem& system) {
  const LintArguments args = ParseLintArguments(words, windows);
  // Help is tested before the error: "--help --bogus" sets both and prints the help, while
  // "--bogus --help" stopped parsing before it came to --help.
  if (args.help) {
    system.Out(LintHelp(windows));
    return kExitClean;
  }
  if (!args.error.empty()) {
    system.Err("prereq-lint: " + args.error + "\n" + kUsage);
    return kExitUsage;
  }
  if (args.version) {
    system.Out(std::string("prereq-lint ") + kToolVersion + "\n");
    return kExitClean;
  }
  if (!args.convertFrom.empty()) return Convert(args, system);
  if (!args.explainLog.empty()) return ExplainLogFile(args, system);

  std::string bytes;
  std::string reason;
  if (!system.ReadFile(args.path, &bytes, &reason)) {
    system.Err("prereq-lint: cannot read " + args.path + ": " + reason + "\n");
    // The failure also goes to Out as a finding, so a tool that asked for --json still gets a
    // document to read.
    system.Out(UnreadableOutput(args, reason));
    return kExitErrors;
  }
  LintReport report;
  if (args.utf8Input) {
    LintUtf8Source(bytes, report);
  } else {
    LintConfiguration(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), report);
  }
  // Done before any report or exit code is drawn from the report, so that the ways below all start
  // from the same findings.
  IgnoreWarnings(args.ignore, report);
  if (args.checkDownloads || args.pin) return Downloads(args, bytes, report, system);
  Detection detection;
  // A search that was asked for and fails ends the run without a report, even though the findings
  // are already known.
  if (args.detect && !system.Detect(report.ini, args.path, &detection, &reason)) {
    system.Err("prereq-lint: " + reason + "\n");
    return kExitErrors;
  }
  // A null detection tells the report that no search was asked for, as opposed to one that found
  // nothing.
  const ReportParts parts{args.quiet, args.detect ? &detection : nullptr};
  system.Out(args.json ? JsonReport(report, args.path, parts)
                       : TextReport(report, args.path, parts));
  return ExitCode(report);
}

}  // namespace prereq::lint
