/*
 * Renders finished download checks as text for people or JSON for tools; fetching and judging are
 * over by then. Both reports walk the checks by index, and when pin.outcome is set, its notes and
 * blockers are read at the same index, so they must hold an entry for each check. A null
 * pin.outcome also selects what an error is: without a pin, a failed fetch or a value that
 * differs; with one, a download that could not be pinned. ErrorCount, the text lines and the JSON
 * members all follow that switch.
 */
#include "lint/download_report.h"

#include "lint/json_report.h"
#include "lint/json_writer.h"

namespace prereq::lint {
namespace {

// Only adds an "s", so the word must form its plural that way: "0 errors", "1 error", "2 errors".
std::string Plural(size_t n, const char* word) {
  return std::to_string(n) + " " + word + (n == 1 ? "" : "s");
}

std::string At(const std::string& fileName, uint32_t line) {
  return fileName + (line != 0 ? ":" + std::to_string(line) : "");
}

// What the chainer does with a file that fails a check of the download.
constexpr const char* kRejected =
    "the chainer rejects the download (\"Downloaded file was rejected.(Invalid size or MD5).\")";

// Prints nothing when SignedBy is not given. Whether the signature satisfies SignedBy is told by
// the SignedBy line that AppendCheck adds afterwards.
void AppendSignature(const DownloadCheck& check, const Fetcher& fetcher, std::string& out) {
  if (check.signedBy.verdict == Verdict::NotGiven) return;
  const Fetched& file = check.fetched;
  if (!file.signatureChecked) {
    // The hint about Windows appears only if this fetcher checks no signatures at all; one that
    // does, but did not check this file, gets the bare words.
    out += std::string("  signer: not checked here") +
           (fetcher.ChecksSignatures() ? "" : " (prereq-lint.exe checks it on Windows)") + "\n";
  } else if (!file.signer.empty()) {
    out += "  signer: " + file.signer + "\n";
  } else {
    out += "  signature: " + file.signatureText + "\n";
  }
}

void AppendValue(const char* key, const ValueCheck& value, std::string& out) {
  out += std::string("  ") + key;
  if (value.line != 0) out += "=" + value.configured + " (line " + std::to_string(value.line) + ")";
  out += std::string(": ") + VerdictText(value.verdict) + "\n";
}

// The compiler lines of what is wrong.
void AppendProblems(const DownloadCheck& check, const std::string& fileName, std::string& out) {
  const std::string who = "[" + check.name + "] ";
  if (!check.skipped.empty()) {
    out += At(fileName, check.urlLine) + ": warning: " + who + "Url not fetched: " + check.skipped +
           "\n";
    // Nothing was fetched, so there are no values to compare and this warning is the only line.
    return;
  }
  const Fetched& file = check.fetched;
  if (!file.complete) {
    out += At(fileName, check.urlLine) + ": error: " + who + "the download fails: " + file.failure +
           "\n";
    // The values are judged only for a complete file, so a failed fetch is reported once, without
    // a line per value.
    return;
  }
  // The members named value refer into the check, so the table must not outlive it. The actual
  // values are built for all four rows, whether or not they are printed.
  const struct {
    const char* key;
    const ValueCheck& value;
    std::string actual;
  } values[] = {
      {"ExactSize", check.exactSize, std::to_string(file.size) + " bytes"},
      {"MD5", check.md5, file.md5.empty() ? "none" : file.md5},
      {"SHA256", check.sha256, file.sha256.empty() ? "none" : file.sha256},
      {"SignedBy", check.signedBy, file.signer.empty() ? file.signatureText : file.signer},
  };
  for (const auto& v : values) {
    // NotChecked is no problem either: it shows in the facts above but yields no error line.
    if (v.value.verdict != Verdict::Differs) continue;
    // Points at the entry of the value itself rather than at the Url, so each mismatch leads to
    // the line that holds it.
    out += At(fileName, v.value.line) + ": error: " + who + v.key +
           " does not match the file at the Url (" + v.actual + "): " + kRejected + "\n";
  }
}

// Writes the facts first, then the problems. A null notes means that no pin was asked for, while
// an empty list means a pin that has nothing to say about this download.
void AppendCheck(const DownloadCheck& check, const std::string& fileName, const Fetcher& fetcher,
                 const std::vector<std::string>* notes, std::string& out) {
  out += At(fileName, check.urlLine) + ": [" + check.name + "] " + check.url + "\n";
  if (check.skipped.empty()) {
    const Fetched& file = check.fetched;
    out += "  " + std::string(file.complete ? "fetched" : "failed");
    // A status of 0 means there is none to show, so it is left out.
    if (file.status != 0) out += ", status " + std::to_string(file.status);
    if (!file.finalUrl.empty()) out += ", from " + file.finalUrl;
    out += "\n";
    if (file.complete) {
      out += "  size " + std::to_string(file.size) + " bytes, SHA-256 " +
             (file.sha256.empty() ? "none" : file.sha256) + ", MD5 " +
             (file.md5.empty() ? "none" : file.md5) + "\n";
      AppendSignature(check, fetcher, out);
      AppendValue("ExactSize", check.exactSize, out);
      AppendValue("MD5", check.md5, out);
      AppendValue("SHA256", check.sha256, out);
      AppendValue("SignedBy", check.signedBy, out);
    }
  }
  if (notes == nullptr) {
    AppendProblems(check, fileName, out);
    return;
  }
  // A pin sets the values that differ: only what it leaves out is a problem.
  for (const std::string& note : *notes) out += "  pin: " + note + "\n";
  // With a pin, a failed fetch or a differing value gets no problem line here; DownloadsTextReport
  // prints the blocker, if there is one, as the error.
  if (!check.skipped.empty()) AppendProblems(check, fileName, out);
}

// An empty string marks a download that is not blocked, so blockers of "", "no file", "" count as
// 1.
size_t BlockedCount(const PinOutcome& outcome) {
  size_t n = 0;
  for (const std::string& blocker : outcome.blockers) n += blocker.empty() ? 0 : 1;
  return n;
}

// Counts downloads, not error lines: one whose MD5 and SHA256 both differ prints two error lines
// without a pin but adds 1 here.
size_t ErrorCount(const std::vector<DownloadCheck>& checks, const PinReport& pin) {
  return pin.outcome != nullptr ? BlockedCount(*pin.outcome) : CountErrors(checks);
}

void WriteValue(JsonWriter& json, const char* key, const ValueCheck& value) {
  json.Key(key).BeginObject().Key("result").String(std::string(VerdictName(value.verdict)));
  json.Key("value").String(value.configured).Key("line").Number(value.line).EndObject();
}

void WriteCheck(JsonWriter& json, const DownloadCheck& check, const PinReport& pin, size_t i) {
  const Fetched& file = check.fetched;
  json.BeginObject().Key("name").String(check.name).Key("line").Number(check.urlLine);
  // "fetched" says only that a fetch was tried; it is true for a failed download too. "complete"
  // tells whether the file came.
  json.Key("url").String(check.url).Key("fetched").Bool(check.skipped.empty());
  json.Key("skipped").String(check.skipped).Key("complete").Bool(file.complete);
  json.Key("status").Number(file.status).Key("finalUrl").String(file.finalUrl);
  json.Key("failure").String(file.failure).Key("size").Number(static_cast<int64_t>(file.size));
  json.Key("sha256").String(file.sha256).Key("md5").String(file.md5);
  json.Key("signatureChecked").Bool(file.signatureChecked);
  json.Key("signatureResult").Number(file.signature).Key("signer").String(file.signer);
  json.Key("checks").BeginObject();
  WriteValue(json, "ExactSize", check.exactSize);
  WriteValue(json, "MD5", check.md5);
  WriteValue(json, "SHA256", check.sha256);
  WriteValue(json, "SignedBy", check.signedBy);
  json.EndObject();
  json.Key("warning").Bool(IsWarning(check));
  if (pin.outcome == nullptr) {
    json.Key("error").Bool(IsError(check));
  } else {
    // Uses the blocker instead of IsError, so the entries flagged here add up to the total from
    // ErrorCount. A value that differs is no error by itself once a pin is made.
    json.Key("error").Bool(!pin.outcome->blockers[i].empty());
    json.Key("pin").BeginArray();
    for (const std::string& note : pin.outcome->notes[i]) json.String(note);
    json.EndArray().Key("pinBlockedBy").String(pin.outcome->blockers[i]);
  }
  json.EndObject();
}

}  // namespace

std::string DownloadsTextReport(const std::vector<DownloadCheck>& checks,
                                const std::string& fileName, const Fetcher& fetcher,
                                const PinReport& pin) {
  std::string out;
  for (size_t i = 0; i < checks.size(); ++i) {
    // The address is not null even for an empty list of notes, which is how AppendCheck knows that
    // a pin was made.
    const std::vector<std::string>* notes =
        pin.outcome != nullptr ? &pin.outcome->notes[i] : nullptr;
    AppendCheck(checks[i], fileName, fetcher, notes, out);
    if (pin.outcome != nullptr && !pin.outcome->blockers[i].empty()) {
      out += At(fileName, checks[i].urlLine) + ": error: [" + checks[i].name +
             "] cannot be pinned: " + pin.outcome->blockers[i] + "\n";
    }
  }
  out += Plural(checks.size(), "download") + ": " + Plural(ErrorCount(checks, pin), "error") +
         ", " + Plural(CountWarnings(checks), "warning") + "\n";
  if (pin.outcome != nullptr) {
    // The written flag is tested first, so it wins if both flags are set; with neither, the report
    // says that nothing was written.
    out += pin.written     ? fileName + " pinned\n"
           : pin.unchanged ? fileName + " was pinned already: nothing to change\n"
                           : "nothing written to " + fileName + "\n";
  }
  return out;
}

std::string DownloadsJsonReport(const std::vector<DownloadCheck>& checks,
                                const std::string& fileName, const PinReport& pin, int exitCode) {
  JsonWriter json;
  json.BeginObject();
  WriteToolMembers(json, fileName);
  json.Key("downloads").BeginArray();
  for (size_t i = 0; i < checks.size(); ++i) WriteCheck(json, checks[i], pin, i);
  json.EndArray();
  // The member is left out without a pin, so its absence differs from false, which means a pin
  // that wrote nothing.
  if (pin.outcome != nullptr) json.Key("written").Bool(pin.written);
  json.Key("errors").Number(static_cast<int64_t>(ErrorCount(checks, pin)));
  json.Key("warnings").Number(static_cast<int64_t>(CountWarnings(checks)));
  // The exit code is the caller's and is not derived from the two counts, so the caller must pass
  // one that agrees with them.
  json.Key("exitCode").Number(exitCode).EndObject();
  return json.Take();
}

}  // namespace prereq::lint
