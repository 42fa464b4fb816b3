/*
 * Compares what a run would do with what the ini file seems to ask for, and adds a finding where
 * the two part. CheckRun first judges each listed section by itself, then the run as a whole: its
 * mode, the place of a restart among the downloads, and downloads that share a path. The whole-run
 * checks walk the records by index and take the matching entry of listed for names and lines, so
 * both must be in the same order. Nothing is launched or fetched; the functions share only the
 * input and the Findings.
 */
#include "lint/run_check.h"

#include <algorithm>
#include <set>
#include <utility>
#include <vector>

#include "base/paths.h"
#include "config/config_keys.h"
#include "download/download_names.h"
#include "lint/utf8.h"
#include "text/text_compare.h"

namespace prereq::lint {
namespace {

std::string SectionText(const ListedPrerequisite& p) { return "[" + Utf8(p.record.name) + "]"; }

// The same gap has opposite effects: with Operator 0 the prerequisite is never installed, an
// error; with 1 it is installed on every run, a warning. Other operator values are passed over
// here, as is a record whose Options skip the detection.
void CheckCriteriaPresent(const ListedPrerequisite& p, Findings& out) {
  const PrereqRecord& r = p.record;
  if (!r.criteria.empty() || r.HasOption(kSkipDetectionLetter) || (r.op != 0 && r.op != 1)) return;
  if (r.op == 0) {
    out.Error(p.section->Line(), "no-criteria",
              SectionText(p) +
                  " has no search criterion: it counts as present and is never installed "
                  "(give it SearchType1 and SearchString1, or \"i\" in Options to install it "
                  "every time)");
  } else {
    out.Warning(p.section->Line(), "no-criteria",
                SectionText(p) +
                    " has no search criterion: with Operator=1 it counts as missing at every "
                    "search, so it is installed on every run and never counts as present");
  }
}

// The command-line key of the mode, as the install pass chooses it: "b" before "q".
void CheckCommandLine(const ListedPrerequisite& p, const GeneralOptions& options, Findings& out) {
  if (p.record.kind == PrereqKind::KindOpenSite) return;
  const bool basicUi = IsBasicUiMode(options);
  if (!basicUi && !IsSilentMode(options)) return;  // nothing is launched
  const TextView key = basicUi ? kBasicUiCommandLineKey : kNoUiCommandLineKey;
  // Only the key's presence counts, so an empty value is accepted as a deliberate choice of no
  // parameters.
  if (IniFile::FindEntry(*p.section, key) != nullptr) return;
  out.Warning(p.section->Line(), "interactive-setup",
              SectionText(p) + " has no " + Utf8(key) + ": with \"" + (basicUi ? "b" : "q") +
                  "\" in the general Options its setup is launched without parameters, that "
                  "is interactively");
}

// Concerns setup files with a relative path while no ExtractionFolder is set. The SetupFile entry
// is used without a null test, since a record of this kind is expected to have one.
void CheckSetupFolder(const ListedPrerequisite& p, const GeneralOptions& options, Findings& out) {
  if (p.record.kind != PrereqKind::KindSetupFile || IsAbsolutePath(p.record.location)) return;
  if (!options.extractionFolder.empty()) return;
  const IniEntry* setup = IniFile::FindEntry(*p.section, kSetupFileKey);
  // The product code, when there is one, adds a level: "%TEMP%\CODE\" for CODE, plain "%TEMP%\"
  // without.
  const std::string folder =
      "%TEMP%\\" + (options.defaultProdCode.empty() ? "" : Utf8(options.defaultProdCode) + "\\");
  out.Warning(setup->line, "setup-in-temp",
              "SetupFile=" + Utf8(setup->value) +
                  " is relative and ExtractionFolder is not set: the chainer looks for it in " +
                  folder +
                  ", not beside itself (ExtractionFolder=[SETUPEXEDIR] means beside "
                  "the chainer)");
}

// Without "q" or "b" the run searches and logs, and ends with 0 whatever is missing.
void CheckMode(const LintInput& in, Findings& out) {
  const GeneralOptions& options = in.list.Options();
  // With an empty list there is nothing to install, so a missing mode is not worth a warning.
  if (in.list.Count() == 0 || IsSilentMode(options) || IsBasicUiMode(options)) return;
  const IniSection* general = in.ini.FindSection(kGeneralOptionsSection);
  const IniEntry* entry = general ? IniFile::FindEntry(*general, kOptionsKey) : nullptr;
  // The closest place there is: the Options entry, else the section's heading, else 0 for no line.
  // The wording below follows the same three cases.
  const uint32_t line = entry ? entry->line : general ? general->Line() : 0;
  const std::string what = entry     ? "Options=" + Utf8(entry->value) + " has"
                           : general ? "[GeneralOptions] has no Options, so"
                                     : "there is no [GeneralOptions] with its Options, so";
  out.Warning(line, "detection-only",
              what +
                  " neither \"q\" (silent) nor \"b\" (a progress window): the run only searches "
                  "and logs, installs nothing and ends with 0 (add q or b; --ignore "
                  "detection-only when a search alone is meant)");
}

// A page opened while nobody watches: the user is not there to fetch the file.
void CheckOpenSite(const ListedPrerequisite& p, const GeneralOptions& options, Findings& out) {
  if (p.record.kind != PrereqKind::KindOpenSite || !IsSilentMode(options)) return;
  out.Warning(LineOf(*p.section, kOpenSiteKey), "open-site-silent",
              "OpenSite in a silent run (\"q\"): the browser opens " + Quoted(p.record.location) +
                  " during an unattended install, and the prerequisite stays missing (give it a "
                  "Url, or use \"b\" where the user is there)");
}

// Downloads are deleted when the run ends, also when it ends for a restart.
void CheckRebootOrder(const LintInput& in, Findings& out) {
  if (KeepsDownloads(in.list.Options())) return;
  // Looks for the first restart that has a download after it. With a Url, then a setup file with
  // "r", then two more Urls, the setup file is reported with the last two; the first Url is
  // already done by then and does not count.
  for (size_t i = 0; i < in.list.Count(); ++i) {
    const PrereqRecord& reboot = in.list.Record(i);
    // A page to open is not counted as a restart, even with the letter in its Options.
    if (!reboot.HasOption(kRebootLetter) || reboot.kind == PrereqKind::KindOpenSite) continue;
    std::string later;
    size_t count = 0;
    for (size_t j = i + 1; j < in.list.Count(); ++j) {
      if (in.list.Record(j).kind != PrereqKind::KindUrl) continue;
      later += (count++ == 0 ? "" : ", ") + AppText(in.listed[j]);
    }
    // A restart with no download after it does no harm, so the search goes on to the next one.
    if (count == 0) continue;
    out.Warning(LineOf(*in.listed[i].section, kOptionsKey), "reboot-before-downloads",
                "\"r\" restarts Windows after " + Quoted(reboot.name) + ", before " + later +
                    (count == 1 ? " is" : " are") +
                    " installed: the downloads are deleted at the restart and fetched again "
                    "afterwards (list the restart last, or KeepFiles=prereqs)");
    return;  // the first restart ends the pass
  }
}

// Two downloads that land on one path: the later replaces the earlier's file, which then fails its
// checks at its start (or, unchecked, runs the other's bytes).
void CheckDownloadCollisions(const LintInput& in, Findings& out) {
  // Every download shares the one download folder: any folder stands for it.
  constexpr char16_t kFolder[] = u"C:\\downloads\\";
  std::vector<std::pair<Text, size_t>> targets;  // the path and the first record landing there
  std::set<const IniSection*> seen;
  for (size_t i = 0; i < in.list.Count(); ++i) {
    const PrereqRecord& r = in.list.Record(i);
    // A Url for which FileUrlPath finds a path names a local file, so it takes no place in the
    // download folder.
    if (r.kind != PrereqKind::KindUrl || !FileUrlPath(r.location).empty()) continue;
    if (!seen.insert(in.listed[i].section).second) continue;  // one definition listed twice
    const Text target = LocalDownloadPath(kFolder, r.location, r.folder);
    if (target.empty() || target.back() == u'\\') continue;  // no name: the download fails
    // Normalized and compared without case, because Windows treats such spellings as one file:
    // "Sub\A.exe" and "sub\a.exe" collide.
    const Text path = NormalizePath(target);
    const auto earlier = std::find_if(targets.begin(), targets.end(), [&](const auto& t) {
      return EqualIgnoringCase(t.first, path);
    });
    if (earlier == targets.end()) {
      targets.emplace_back(path, i);
      // Only the first record on a path is stored, so a third one is also reported against the
      // first.
      continue;
    }
    // The made-up folder is cut off the path in the message, which shows "a.exe" for
    // "C:\downloads\a.exe".
    out.Error(LineOf(*in.listed[i].section, kUrlKey), "download-collision",
              SectionText(in.listed[i]) + " is downloaded to the same file as " +
                  SectionText(in.listed[earlier->second]) + " (" +
                  Utf8(TextView(path).substr(TextView(kFolder).size())) +
                  " in the download folder): the later download replaces the earlier one's "
                  "file, which then does not pass its checks at its start, or runs the other's "
                  "bytes when it has none (give each its own name with Folder)");
  }
}

}  // namespace

// The sections come before the whole-run checks, which sets the order in which findings are added.
void CheckRun(const LintInput& in, Findings& out) {
  std::set<const IniSection*> seen;
  for (const ListedPrerequisite& p : in.listed) {
    // Only what the chainer reads is run; the list checks explain the rest.
    if (p.number > in.list.Count()) break;
    // A section listed under two numbers is judged once, by its address, so its findings do not
    // appear twice.
    if (!seen.insert(p.section).second) continue;
    CheckCriteriaPresent(p, out);
    CheckCommandLine(p, in.list.Options(), out);
    CheckSetupFolder(p, in.list.Options(), out);
    CheckOpenSite(p, in.list.Options(), out);
  }
  CheckMode(in, out);
  CheckRebootOrder(in, out);
  CheckDownloadCollisions(in, out);
}

}  // namespace prereq::lint
