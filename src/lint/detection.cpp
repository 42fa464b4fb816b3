/*
 * Runs the chainer's search on this machine and stores, per prerequisite, the decision, the
 * reasons behind its criteria and the place of its setup file. RunDetection swaps the process
 * service for one that answers as the chainer beside the configuration, reads the list, searches
 * it in list order and then lets PlaceSetups resolve the files. The list has to be read first,
 * since the decisions, reasons and places are sized from it and share its index.
 */
#include "lint/detection.h"

#include "base/file_signature.h"
#include "base/paths.h"
#include "config/package_folders.h"
#include "download/download_names.h"
#include "lint/criterion_why.h"
#include "log/chainer_log.h"
#include "log/error_text.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"

namespace prereq::lint {
namespace {

// The chainer whose configuration this is: same folder and base name, extension ".exe". Its
// texts and the process list are this process's; a detection run ends no process and restarts
// nothing, which the search never asks for anyway.
class ChainerBesideConfig final : public Process {
 public:
  ChainerBesideConfig(Process& own, TextView configPath) : own_(own) {
    const size_t slash = configPath.rfind(u'\\');
    const size_t dot = configPath.rfind(u'.');
    // A dot counts as an extension only after the last backslash: "C:\app\setup.ini" gives
    // "C:\app\setup.exe", while "C:\my.app\setup" keeps its folder whole and gives
    // "C:\my.app\setup.exe".
    const bool extension = dot != TextView::npos && (slash == TextView::npos || dot > slash);
    path_ = Text(configPath.substr(0, extension ? dot : configPath.size())) + u".exe";
  }
  Text ModulePath() override { return path_; }
  Text LoadString(uint32_t id) override { return own_.LoadString(id); }
  bool ListProcesses(std::vector<ProcessEntry>* entries) override {
    return own_.ListProcesses(entries);
  }
  bool TerminateProcess(uint32_t, uint32_t) override { return false; }
  // The refusal is a Windows error code here, where the two neighbouring calls refuse with false.
  uint32_t EnablePrivilege(TextView) override { return win::kErrorAccessDenied; }
  bool ExitWindowsEx(uint32_t, uint32_t) override { return false; }

 private:
  // Borrowed: the wrapped process service must outlive this object.
  Process& own_;
  Text path_;
};

// Expects place.path to be set already. The system text is fetched only for a nonzero answer, so
// signatureText stays empty for a file that passes.
void CheckSignature(Platform& platform, TextView signedBy, SetupPlace& place) {
  place.signatureChecked = true;
  place.signature =
      CheckSigner(platform.files, platform.trust, place.path, signedBy, &place.signer);
  if (place.signature != 0) place.signatureText = ErrorText(platform.systemInfo, place.signature);
}

// As the run resolves them: a relative SetupFile below the extraction folder (the chainer's own
// when that is unknown), a download below the download folder unless it is a file:// URL.
void PlaceSetups(Platform& platform, TextView chainerFolder, ValueFormatter& formatter,
                 Detection& out) {
  GeneralOptions& options = out.list.Options();
  Text extraction = ExtractionFolderPath(options, formatter, platform.files);
  // A relative SetupFile is appended below as plain text, so the folder must end in a backslash:
  // "C:\app" and "redist\a.exe" would otherwise run together as "C:\appredist\a.exe".
  if (extraction.empty()) extraction = EnsureTrailingBackslash(chainerFolder);
  const Text downloads = DownloadFolderPath(options, formatter, platform.files);
  // Sized once before the loop, so the references taken into the vector stay valid. An OpenSite
  // entry matches neither branch and keeps its empty path.
  out.places.resize(out.list.Count());
  for (size_t i = 0; i < out.list.Count(); ++i) {
    const PrereqRecord& r = out.list.Record(i);
    Text& path = out.places[i].path;
    if (r.kind == PrereqKind::KindSetupFile) {
      path = IsAbsolutePath(r.location) ? r.location : extraction + r.location;
    } else if (r.kind == PrereqKind::KindUrl) {
      path = FileUrlPath(r.location);
      if (path.empty()) path = LocalDownloadPath(downloads, r.location, r.folder);
    }
    FindEntry found;
    SetupPlace& place = out.places[i];
    // The empty path is ruled out before the disk is asked, and a folder of that name does not
    // count as a setup.
    place.there = !path.empty() && platform.files.FindFirst(path, &found) && !found.IsFolder();
    if (place.there && !r.signedBy.empty()) CheckSignature(platform, r.signedBy, place);
  }
}

}  // namespace

void RunDetection(const IniFile& ini, Platform& platform, TextView configPath, Detection& out) {
  ChainerBesideConfig chainer(platform.process, configPath);
  Platform beside{platform.files,       chainer,
                  platform.sync,        platform.registry,
                  platform.com,         platform.systemInfo,
                  platform.environment, platform.shell,
                  platform.versionInfo, platform.internet,
                  platform.installer,   platform.ui,
                  platform.trust};
  // Set before the list is read and searched, so relative paths resolve from the configuration's
  // folder. This function does not set it back afterwards.
  beside.files.SetCurrentDirectory(FolderOfPath(configPath));

  ValueFormatter formatter(beside);
  OsFacts facts(beside.systemInfo);
  ChainerLog log(beside.files, beside.systemInfo, beside.sync);  // never switched on
  ReadPrerequisites(ini, out.list, formatter);
  out.osName = facts.IdentifyOs();
  out.osKind = facts.OsKind();
  out.language = facts.LanguageLogText(beside.systemInfo.GetSystemDefaultLangID());

  CriteriaSearcher search(out.list, beside, beside.installer, formatter, facts, log);
  out.decisions.resize(out.list.Count());
  out.why.resize(out.list.Count());
  for (size_t i = 0; i < out.list.Count(); ++i) {
    search.SearchPrerequisite(i, false, &out.decisions[i]);
    const PrereqRecord& r = out.list.Record(i);
    // One entry is added per evaluated criterion, so why[i][k], evaluated[k] and criteria[k]
    // belong together. If the search stopped after two of three criteria, why[i] has two entries.
    for (size_t k = 0; k < out.decisions[i].evaluated.size(); ++k) {
      out.why[i].push_back(WhyNotMet(beside.registry, facts, r.criteria[k],
                                     out.decisions[i].evaluated[k],
                                     r.HasOption(kUse64BitViewLetter)));
    }
  }
  PlaceSetups(beside, FolderOfPath(configPath), formatter, out);
}

}  // namespace prereq::lint
