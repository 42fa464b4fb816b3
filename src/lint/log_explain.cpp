/*
 * Turns the runs read from a log into explanations and writes them as text or JSON. ExplainRun
 * goes through a run's entries once, remembering the last name searched, downloaded or launched,
 * because the line that reports a result doesn't repeat it. Failures go into the run's list and
 * the rest into RunFacts; prerequisites still missing are added after the pass, the list is sorted
 * by line, and Judge then derives outcome and result code from both. Codes pass through CodeOf to
 * a row of the code table, chosen by whether a download or a launch failed.
 */
#include "lint/log_explain.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "lint/json_report.h"
#include "lint/json_writer.h"
#include "lint/log_codes.h"

namespace prereq::lint {
namespace {

// These must equal the log's wording to the letter. The ones that end in a colon are prefixes,
// with the value following directly; the others are compared as whole texts.
constexpr const char* kDownloadFailed = "Download failed. Error:";
constexpr const char* kLaunchFailed = "Launch failed. Error:";
constexpr const char* kRejected = "Downloaded file was rejected.(Invalid size or MD5).";
constexpr const char* kDownloadCanceled = "Download was canceled.";
constexpr const char* kInstallCanceled = "Installing prerequisites was canceled.";
constexpr const char* kReturnCode = "Return code of launched file:";
constexpr const char* kFound = "An acceptable version was found.";

// Searching backwards from position 0 can only match at the start, so a long message is not
// scanned for the prefix further on.
bool StartsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

// Call it only once StartsWith has held for the same prefix: nothing is compared here, and substr
// throws when the text is shorter than the prefix.
std::string After(const std::string& text, const char* prefix) {
  return text.substr(std::string(prefix).size());
}

// The text without line breaks and blanks at its end.
std::string Trimmed(std::string text) {
  // Works on the parameter, which is a copy, so the log entry keeps its own text.
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// "-536870888" or "12029": the code as the log writes a number, signed.
bool ReadsAsCode(const std::string& text, uint32_t* code) {
  // Eleven characters are enough for the longest signed 32-bit number, "-2147483648". An empty
  // text must be refused here, since strtoll would read it as 0, which is a code of its own.
  if (text.empty() || text.size() > 11) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    // A minus counts only in front and only with something after it, so "-" alone is no code. Text
    // such as "5 files" fails at the blank instead of being read as 5. An accepted number then
    // wraps to unsigned as the table has it: -536870888 plus 2^32 is 0xE0000018.
    if (!(text[i] >= '0' && text[i] <= '9') && !(i == 0 && text[i] == '-' && text.size() > 1)) {
      return false;
    }
  }
  *code = static_cast<uint32_t>(std::strtoll(text.c_str(), nullptr, 10));
  return true;
}

// The code behind an error text: its number, or the code whose message it is.
bool CodeOf(const std::string& errorText, SystemTexts* system, uint32_t* code) {
  const std::string text = Trimmed(errorText);
  // The number is tried first, then the table's English texts; neither needs a running system, so
  // a log can be explained on another machine.
  if (ReadsAsCode(text, code) || FindCodeByText(text, code)) return true;
  // A null system is allowed and means that only numbers and the table's texts are recognised.
  if (system == nullptr) return false;
  size_t count = 0;
  const LogCode* rows = LogCodes(&count);
  // Only the table's codes are asked for, so a message in the system's language is recognised just
  // when its code has a row. Both sides are trimmed, because a system's message may carry a line
  // break at its end.
  for (size_t i = 0; i < count; ++i) {
    std::string own;
    if (system->TextOf(rows[i].code, &own) && Trimmed(own) == text) {
      *code = rows[i].code;
      return true;
    }
  }
  return false;
}

// What a setup's own exit code says; the re-check decides whether it worked.
ExplainedFailure ReturnCodeNote(uint32_t code) {
  // Line, entry and prerequisite stay unset here; ExplainRun fills them in, as it alone knows
  // them.
  ExplainedFailure note;
  note.hasCode = true;
  note.code = code;
  switch (code) {
    case 3010:
      note.codeName = "ERROR_SUCCESS_REBOOT_REQUIRED";
      note.meaning = "the setup worked and asks for a restart";
      note.fix = "give the prerequisite \"r\" in Options when it must restart before the next";
      break;
    case 1641:
      note.codeName = "ERROR_SUCCESS_REBOOT_INITIATED";
      note.meaning = "the setup worked and started a restart itself";
      note.fix =
          "let the chainer restart instead: \"r\" in Options, and a command line that "
          "forbids the setup's own restart";
      break;
    case 1603:
      note.codeName = "ERROR_INSTALL_FAILURE";
      note.meaning = "Windows Installer: a fatal error during the installation";
      note.fix = "run the setup by hand with its command line and a log (msiexec /l*v)";
      break;
    case 1618:
      note.codeName = "ERROR_INSTALL_ALREADY_RUNNING";
      note.meaning = "another installation was in progress";
      note.fix = "run the package again once the other installation has ended";
      break;
    // The log shows this one as a negative number: -1073741819 wraps to 0xC0000005 in ReadsAsCode.
    case 0xC0000005u:
      note.codeName = "STATUS_ACCESS_VIOLATION";
      note.meaning = "the setup crashed";
      note.fix = "run the setup by hand on that machine; take a fresh copy of it";
      break;
    // The name stays empty, so CodeText shows the number alone.
    default:
      note.meaning = "the setup's own exit code (its documentation says what it means)";
      note.fix = "run the setup by hand with the command line of the mode";
      break;
  }
  return note;
}

// Fills in the code and what follows from it; the caller has already set line, entry and
// prerequisite.
void Explain(ExplainedFailure& failure, LogContext context, const std::string& errorText,
             SystemTexts* system) {
  failure.hasCode = CodeOf(errorText, system, &failure.code);
  // The context decides between rows of one code: 5 after a download means the chainer's own files
  // were in the way, after a launch that the file could not be run.
  const LogCode* row = failure.hasCode ? FindLogCode(failure.code, context) : nullptr;
  // Reached for a text without a known code and also for a number that has no row. In the second
  // case hasCode stays true, so the report still shows the number.
  if (row == nullptr) {
    failure.meaning = context == LogContext::Download
                          ? "the transfer failed with a code this explainer does not know"
                          : "Windows could not start the setup";
    failure.fix = "look the code up in the system's documentation";
    return;
  }
  failure.codeName = row->name;
  failure.meaning = row->meaning;
  // The symptom may be null in the table, and a std::string must not be assigned a null pointer;
  // empty makes the text report leave the line out.
  failure.row = row->row != nullptr ? row->row : "";
  failure.fix = row->fix;
}

// What the lines of one run have established, kept apart from the result because only Judge and
// the end of ExplainRun need it. The pointers in missing lead into the LogRun's entries, so this
// must not outlive that run.
struct RunFacts {
  std::set<std::string> selected;
  std::set<std::string> deselected;  // by a failed download
  bool modeStarted = false;
  bool nothingToDo = false;
  bool searched = false;
  bool cancelled = false;
  bool rebootRequired = false;
  bool rebootRefused = false;
  bool launched = false;
  std::vector<std::pair<std::string, const LogEntry*>> missing;  // still missing at the re-check
};

// The order of the tests is the logic: each branch relies on the earlier ones having failed. A run
// without its closing line comes first, since its other facts may be incomplete, and a restart
// comes before the missing prerequisites, since it decides the result whatever is still missing.
void Judge(const RunFacts& facts, ExplainedRun& run) {
  if (!run.ended) {
    run.outcome =
        "the run did not end (there is no closing line): it was stopped, or Windows "
        "shut down during a setup";
    run.resultCode = "none";
  } else if (!facts.searched) {
    run.outcome =
        "no prerequisite was read: the list is empty as the chainer reads it (lint the "
        "configuration)";
    run.resultCode = "0";
  } else if (facts.nothingToDo) {
    run.outcome = "every prerequisite was found or is not for this Windows: nothing to do";
    run.resultCode = "0";
  } else if (!facts.modeStarted) {
    run.outcome =
        "a detection-only run: Options holds neither \"q\" nor \"b\", so nothing was "
        "downloaded or installed";
    run.resultCode = "0";
  } else if (facts.rebootRequired && !facts.rebootRefused) {
    run.outcome = "Windows restarts to finish a prerequisite; the main setup runs again after it";
    run.resultCode = "-1";
  } else if (facts.rebootRequired) {
    run.outcome = "a prerequisite asked for a restart and the user refused it";
    run.resultCode = "0";
  } else if (facts.missing.empty()) {
    // Needs the complete list of failures, so ExplainRun calls Judge last.
    run.outcome = facts.cancelled ? "cancelled by the user; no mandatory prerequisite is missing"
                  : run.failures.empty()
                      ? "every prerequisite worked on is found now"
                      : "no mandatory prerequisite is missing, but not everything was installed";
    run.resultCode = "0";
  } else {
    std::string names;
    // The re-check searches what is still selected, and of the rest only the mandatory ones.
    bool mandatory = false;
    for (const auto& [name, entry] : facts.missing) {
      names += (names.empty() ? "" : ", ") + name;
      // A missing name that was never selected, or whose download failed, can only have been
      // searched again because it is mandatory, and one such name settles the result. If A was
      // selected and B's download failed, both missing give "A, B" and "1"; A alone leaves it
      // open, "0 or 1".
      mandatory = mandatory || facts.selected.count(name) == 0 || facts.deselected.count(name);
    }
    run.outcome = std::string(facts.cancelled ? "cancelled by the user; " : "") +
                  "still missing at the end: " + names +
                  (mandatory ? " (mandatory)"
                             : " (the result is 1 when one of them is mandatory, \"m\", and 0 "
                               "otherwise)");
    run.resultCode = mandatory ? "1" : "0 or 1";
  }
}

ExplainedRun ExplainRun(const LogRun& log, SystemTexts* system) {
  ExplainedRun run;
  run.line = log.line;
  run.ended = log.ended;
  RunFacts facts;
  std::string downloading;
  std::string launching;
  std::string searching;
  // The order of entries carries meaning: each name is kept until a later line replaces it, and a
  // failure belongs to the latest one.
  for (const LogEntry& entry : log.entries) {
    const std::string& m = entry.message;
    // A fresh one for each entry, dropped unless a branch below adds it to the run.
    ExplainedFailure failure;
    failure.line = entry.line;
    failure.entry = Trimmed(m);
    if (StartsWith(m, "Searching for:")) {
      facts.searched = true;
      searching = After(m, "Searching for:");
    } else if (StartsWith(m, "Search result:") && facts.modeStarted) {
      // Results before the installation started are the first detection, where a missing
      // prerequisite is normal; only those after it are the re-check. Whatever isn't the exact
      // "found" text counts as missing.
      if (After(m, "Search result:") != kFound) facts.missing.emplace_back(searching, &entry);
    } else if (StartsWith(m, "Prerequisite selected for install:")) {
      facts.selected.insert(After(m, "Prerequisite selected for install:"));
    } else if (m == "No prerequisite must be installed.") {
      facts.nothingToDo = true;
    } else if (StartsWith(m, "Starting installing prerequisites in")) {
      facts.modeStarted = true;
    } else if (StartsWith(m, "Starting download of:")) {
      downloading = After(m, "Starting download of:");
    } else if (StartsWith(m, "Launching file:")) {
      launching = After(m, "Launching file:");
      facts.launched = true;
    } else if (StartsWith(m, kDownloadFailed)) {
      failure.prerequisite = downloading;
      // Judge needs this: the prerequisite is no longer selected, so a later search for it shows
      // that it is mandatory.
      facts.deselected.insert(downloading);
      Explain(failure, LogContext::Download, After(m, kDownloadFailed), system);
      run.failures.push_back(failure);
    } else if (StartsWith(m, kLaunchFailed)) {
      failure.prerequisite = launching;
      Explain(failure, LogContext::Launch, After(m, kLaunchFailed), system);
      run.failures.push_back(failure);
      launching.clear();  // its "Return code of launched file:0" is no exit code
    } else if (m == kRejected) {
      failure.prerequisite = downloading;
      failure.meaning =
          "the file does not match ExactSize, MD5 or SHA256, or its signature does "
          "not pass SignedBy (the line says \"size or MD5\" for all of them); it "
          "was deleted, and the downloads after it were not attempted";
      failure.row = std::string("\"") + kRejected + "\"";
      failure.fix =
          "the file on the server changed: update the checks, or the server sends "
          "something else (an error page); for SignedBy, compare the name with the "
          "file's signature letter for letter";
      run.failures.push_back(failure);
    } else if (m == kDownloadCanceled || m == kInstallCanceled) {
      facts.cancelled = true;
      failure.meaning = "the user pressed Cancel in the progress window";
      failure.fix = "nothing to change";
      run.failures.push_back(failure);
    } else if (StartsWith(m, kReturnCode)) {
      uint32_t code = 0;
      // An empty launching means that no start is pending or that it failed, so the number is no
      // setup's exit code. Zero is success and gives no note.
      if (!launching.empty() && ReadsAsCode(After(m, kReturnCode), &code) && code != 0) {
        ExplainedFailure note = ReturnCodeNote(code);
        note.line = entry.line;
        note.entry = failure.entry;
        note.prerequisite = launching;
        run.failures.push_back(note);
      }
    } else if (StartsWith(m, "After running prerequisites we have:")) {
      facts.rebootRequired = m.find("Reboot was required=true") != std::string::npos;
    } else if (StartsWith(m, "  Reboot was refused=")) {
      facts.rebootRefused = m == "  Reboot was refused=true";
    }
  }
  // Done after the pass, when it is known whether any setup was launched. That flag is for the
  // whole run and not for this prerequisite, hence the careful wording.
  for (const auto& [name, entry] : facts.missing) {
    ExplainedFailure failure;
    failure.line = entry->line;
    failure.entry = entry->message;
    failure.prerequisite = name;
    failure.meaning = facts.launched ? "its setup ran, or was never reached, and its criteria "
                                       "still do not hold"
                                     : "it was not installed, and its criteria still do not hold";
    failure.fix =
        "run the setup by hand with the command line of the mode, and check with "
        "prereq-lint --detect that its criteria look where it installs";
    run.failures.push_back(failure);
  }
  // The missing prerequisites were added at the end and go back to their place in the log here; a
  // stable sort keeps entries of the same line in the order they were found.
  std::stable_sort(
      run.failures.begin(), run.failures.end(),
      [](const ExplainedFailure& a, const ExplainedFailure& b) { return a.line < b.line; });
  Judge(facts, run);
  return run;
}

std::string CodeText(const ExplainedFailure& f) {
  // Back to the signed form of the log, so that a reader can search for it: "0xE0000018
  // (-536870888) TransferNotFound".
  const int32_t signedCode = static_cast<int32_t>(f.code);
  std::string text = HexCode(f.code) + " (" + std::to_string(signedCode) + ")";
  if (!f.codeName.empty()) text += " " + f.codeName;
  return text;
}

}  // namespace

// One result per run, in the log's order; no facts pass from one run to the next.
std::vector<ExplainedRun> ExplainLog(const std::vector<LogRun>& runs, SystemTexts* system) {
  std::vector<ExplainedRun> out;
  for (const LogRun& run : runs) out.push_back(ExplainRun(run, system));
  return out;
}

std::string ExplainedLogText(const std::vector<ExplainedRun>& runs, const std::string& file) {
  if (runs.empty()) return file + ": no run of the chainer's log in this file\n";
  std::string out;
  for (size_t i = 0; i < runs.size(); ++i) {
    const ExplainedRun& run = runs[i];
    // Each run begins with file and line, as in "setup.log:12: run 2 of 3: ...", and an empty line
    // parts it from the run before.
    out += (i == 0 ? "" : "\n") + file + ":" + std::to_string(run.line) + ": run " +
           std::to_string(i + 1) + " of " + std::to_string(runs.size()) + ": " + run.outcome +
           "\n  result code: " + run.resultCode + "\n";
    for (const ExplainedFailure& f : run.failures) {
      out += file + ":" + std::to_string(f.line) + ": " + f.entry + "\n";
      if (!f.prerequisite.empty()) out += "  of: " + f.prerequisite + "\n";
      if (f.hasCode) out += "  code: " + CodeText(f) + "\n";
      out += "  meaning: " + f.meaning + "\n";
      if (!f.row.empty()) out += "  troubleshooting: " + f.row + "\n";
      out += "  change: " + f.fix + "\n";
    }
  }
  return out;
}

// Every failure gets the same keys: a missing text is written as "", and a missing code as null
// for both code and hex, so that it can't be taken for code 0.
std::string ExplainedLogJson(const std::vector<ExplainedRun>& runs, const std::string& file) {
  JsonWriter json;
  json.BeginObject();
  WriteToolMembers(json, file);
  json.Key("runs").BeginArray();
  // Counts over all runs, unlike the list inside each run.
  size_t failures = 0;
  for (const ExplainedRun& run : runs) {
    json.BeginObject().Key("line").Number(run.line).Key("ended").Bool(run.ended);
    json.Key("outcome").String(run.outcome).Key("resultCode").String(run.resultCode);
    json.Key("failures").BeginArray();
    for (const ExplainedFailure& f : run.failures) {
      ++failures;
      json.BeginObject().Key("line").Number(f.line).Key("entry").String(f.entry);
      json.Key("prerequisite").String(f.prerequisite);
      if (f.hasCode) {
        json.Key("code").Number(static_cast<int32_t>(f.code)).Key("hex").String(HexCode(f.code));
      } else {
        json.Key("code").Null().Key("hex").Null();
      }
      json.Key("name").String(f.codeName).Key("meaning").String(f.meaning);
      json.Key("troubleshooting").String(f.row).Key("change").String(f.fix).EndObject();
    }
    json.EndArray().EndObject();
  }
  json.EndArray();
  json.Key("failures").Number(static_cast<int64_t>(failures));
  json.Key("exitCode").Number(ExplainedLogExitCode(runs)).EndObject();
  return json.Take();
}

// Depends on the failures alone: a run's outcome, result code and missing end don't count. The
// test for no runs must come first, or such a file would give 0.
int ExplainedLogExitCode(const std::vector<ExplainedRun>& runs) {
  if (runs.empty()) return 2;
  for (const ExplainedRun& run : runs) {
    if (!run.failures.empty()) return 1;
  }
  return 0;
}

}  // namespace prereq::lint
