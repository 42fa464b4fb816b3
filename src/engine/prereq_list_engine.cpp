/*
 * Drives a list of prerequisites from the search results to finished setups. Building the engine
 * marks which downloads are already on disk and selects the records that need work. The download
 * pass then fetches and validates files, the open-sites pass opens web pages, and the install pass
 * turns the remaining actions into a launch list and runs it. The passes share the list's records:
 * a download that validates sets the record's downloaded flag, which changes its effective state
 * and so makes the install pass pick it up. Recheck searches again afterwards, and
 * AllMandatoryPresent reads the states it leaves.
 */
#include "engine/prereq_list_engine.h"

#include "base/file_system.h"
#include "base/paths.h"
#include "download/download_names.h"
#include "download/url_text.h"
#include "download/validate_download.h"
#include "engine/download_target.h"
#include "engine/internet_shortcut.h"
#include "launch/launcher.h"
#include "log/chainer_log.h"
#include "log/log_line.h"
#include "reboot/resume_registration.h"
#include "resources/resource_ids.h"
#include "text/text_format.h"

namespace prereq {

PrereqListEngine PrereqListEngine::Build(const EngineSetup& setup) {
  return PrereqListEngine(setup);
}

// The body calls IsAlreadyDownloaded, which reads setup_ and ownFiles_, so both must be
// initialised before it runs.
PrereqListEngine::PrereqListEngine(const EngineSetup& setup)
    : setup_(setup),
      carriedOut_(setup.list.Count(), false),
      ownFiles_(setup.platform.files, setup.ownFiles),
      launchHooks_(
          setup.resumeContext,
          RebootServices{setup.platform.process, setup.os, setup.formatter, setup.rebootQuestion},
          setup.platform.trust) {
  queue_.downloadFolder = setup.downloadFolder;
  queue_.credentials = setup.credentials;
  PrereqList& list = setup_.list;
  for (size_t i = 0; i < list.Count(); ++i) {
    if (list.Record(i).state == PrereqState::StateMustDownload) {
      list.Record(i).downloaded = IsAlreadyDownloaded(i);
    }
    SelectByEffectiveState(i);
  }
}

void PrereqListEngine::Log(TextView label, TextView value) {
  setup_.log.WriteEntry(LogLine().Add(label).Add(value));
}

// The stored state stays StateMustDownload after a successful download; the downloaded flag alone
// turns it into StateDownloaded here. Code that tests record.state directly therefore still sees a
// download as due.
PrereqState PrereqListEngine::EffectiveState(size_t i) const {
  const PrereqRecord& record = setup_.list.Record(i);
  if (record.state == PrereqState::StateMustDownload && record.downloaded)
    return PrereqState::StateDownloaded;
  return record.state;
}

void PrereqListEngine::SelectByEffectiveState(size_t i) {
  const PrereqState state = EffectiveState(i);
  // A downloaded file still has to be launched, so it keeps its record selected.
  setup_.list.Select(i, NeedsAction(state) || state == PrereqState::StateDownloaded, setup_.log);
}

PrereqState PrereqListEngine::ActionOf(size_t i) const {
  if (!setup_.list.Record(i).selected) return PrereqState::StateNotSelected;
  return EffectiveState(i);
}

// The path is worked out anew on each call, so the check on disk, the deletion before a download,
// the validation and the launch all agree on one place.
Text PrereqListEngine::LocalPathOf(size_t i) const {
  const PrereqRecord& record = setup_.list.Record(i);
  return LocalDownloadPath(setup_.downloadFolder, record.location, record.folder);
}

bool PrereqListEngine::IsAlreadyDownloaded(size_t i) {
  const PrereqRecord& record = setup_.list.Record(i);
  // A file: URL needs no transfer, so it counts as downloaded without a look at the disk; a
  // missing file only shows when it is launched.
  if (!FileUrlPath(record.location).empty()) return true;
  // Nothing at a refused path is accepted as a download. The record stays queued, and DownloadOne
  // then meets the same refusal and deselects it.
  if (RefusedTarget(i) != 0) return false;
  const Text path = LocalPathOf(i);
  FindEntry found;
  if (!setup_.platform.files.FindFirst(path, &found)) return false;
  // An exactSize of 0 asks for no size check. Otherwise only the low 32 bits are compared: a file
  // of 4294967306 bytes has a sizeLow of 10.
  if (record.exactSize != 0 && static_cast<uint32_t>(record.exactSize) != found.sizeLow) {
    return false;
  }
  const FileChecks checks = ChecksOf(record);
  if (checks.md5.empty() && checks.sha256.empty() && checks.signedBy.empty()) return true;
  // A file put there by someone else, or left damaged, is not run on its size alone; it stays
  // until the download pass fetches the file again (a run that downloads nothing deletes nothing).
  return ValidateDownload(setup_.platform, path, checks);
}

// Evaluated on every call, not cached, because the answer depends on the file system, such as a
// junction created since the last call.
uint32_t PrereqListEngine::RefusedTarget(size_t i) const {
  return RefusedDownloadTarget(setup_.platform.files, setup_.downloadFolder,
                               setup_.list.Record(i).folder, LocalPathOf(i), ownFiles_);
}

Text PrereqListEngine::StepText(uint32_t stringId, TextView name) {
  return FormatText(setup_.platform.process.LoadString(stringId), {name});
}

// Cancel is asked before the step is reported, so a cancelled run never shows the status of work
// that won't start. Without a sink nobody can cancel, and the work goes on.
bool PrereqListEngine::StepOrStop(ProgressSink* sink, uint32_t stringId, TextView name) {
  if (sink == nullptr) return true;
  if (sink->IsCancelled()) return false;
  sink->Step(StepText(stringId, name));
  return true;
}

void PrereqListEngine::DeleteDownload(const Text& path) {
  setup_.platform.files.DeleteFile(path);
  // Comes after the file's deletion: until then its folder is not empty and would stay.
  RemoveEmptyFolders(setup_.platform.files, FolderOfPath(path), setup_.downloadFolder);
}

// --- the download pass ---

int32_t PrereqListEngine::RunDownloadPass(ProgressSink* sink) {
  // A second pass starts from nothing, so CleanupDownloads has to run before it if the earlier
  // pass's files are to go.
  queue_.items.clear();
  cleanupList_.clear();
  sink_ = sink;
  queue_.observer = sink != nullptr ? static_cast<TransferObserver*>(this) : nullptr;
  const PrereqList& list = setup_.list;
  for (size_t i = 0; i < list.Count(); ++i) {
    const PrereqRecord& record = list.Record(i);
    if (record.state != PrereqState::StateMustDownload || record.downloaded) continue;
    DownloadItem item;
    item.url = record.location;
    // Queue positions and list positions differ: if only records 0 and 2 need a download, queue
    // entry 1 carries index 2.
    item.index = i;
    item.folder = record.folder;
    item.exactSize = static_cast<uint32_t>(record.exactSize);
    queue_.items.push_back(item);
  }
  for (size_t k = 0; k < queue_.items.size(); ++k) {
    if (IsCancelled()) return 0;  // logged as the download job logs it
    const PrereqRecord& record = list.Record(queue_.items[k].index);
    if (sink != nullptr) sink->Step(StepText(IDS_DOWNLOADING, record.name));
    if (!DownloadOne(k)) return kDownloadJobFailed;
  }
  return 0;
}

// False when the file came but was rejected: the pass ends there.
bool PrereqListEngine::DownloadOne(size_t k) {
  const size_t i = queue_.items[k].index;
  PrereqRecord& record = setup_.list.Record(i);
  Log(u"Starting download of:", record.name);
  const uint32_t refused = RefusedTarget(i);
  // The refusal takes the place of the job's own error, so the failure branch below logs the
  // reason. The file at a refused path is left alone, as it may lie outside the download folder or
  // belong to the chainer.
  if (refused != 0) queue_.lastDownloadError = refused;
  // What lies at the path failed its checks (or it would not be queued): it goes, whether or not
  // the fresh download then succeeds.
  if (refused == 0) setup_.platform.files.DeleteFile(LocalPathOf(i));
  const uint32_t job =
      refused != 0 ? kDownloadJobFailed : RunDownloadJob(setup_.platform, queue_, k);
  // A failed transfer costs only this prerequisite: it is deselected, and true lets the pass go on
  // to the next item.
  if (job == kDownloadJobFailed) {
    Log(u"Download failed. Error:", setup_.log.ErrorText(queue_.lastDownloadError));
    setup_.list.Select(i, false, setup_.log);
    return true;
  }
  const Text path = LocalPathOf(i);
  if (job == kDownloadDone) Log(u"Download completed succesfully.");
  if (job == kDownloadDone && !KeepsDownloads(setup_.list.Options())) cleanupList_.push_back(path);
  if (job == kDownloadDone && ValidateDownload(setup_.platform, path, ChecksOf(record))) {
    LogDownloadVerdict(setup_.log, true);
    record.downloaded = true;
    return true;
  }
  // Reached by a file that fails validation and by any job result other than done or failed. The
  // false returned ends the pass.
  DeleteDownload(path);
  LogDownloadVerdict(setup_.log, false);
  return false;
}

bool PrereqListEngine::IsCancelled() {
  if (sink_ == nullptr || !sink_->IsCancelled()) return false;
  // The pass and the transfer thread may both ask; the atomic exchange lets just one of them see
  // false and write the line.
  if (!cancelLogged_.exchange(true)) Log(u"Download was canceled.");
  return true;
}

void PrereqListEngine::OnTransferBegin(uint64_t expectedSize, TextView) {
  transferTotal_ = expectedSize;
  transferReceived_ = 0;
}

// The first count is the bytes already on disk (a resume), then every write's.
void PrereqListEngine::OnBytesReceived(uint64_t count) {
  transferReceived_ += count;
  if (sink_ != nullptr) sink_->ShowDownload(transferReceived_, transferTotal_);
}

bool PrereqListEngine::IsPaused() { return sink_ != nullptr && sink_->IsPaused(); }

// --- the open-sites pass ---

void PrereqListEngine::RegisterResume() {
  RegisterForResume(setup_.platform, setup_.os, setup_.resumeCommand, u"");
}

void PrereqListEngine::RunOpenSitesPass(ProgressSink* sink) {
  RegisterResume();
  const PrereqList& list = setup_.list;
  for (size_t i = 0; i < list.Count(); ++i) {
    if (ActionOf(i) != PrereqState::StateOpenSite) continue;
    if (!StepOrStop(sink, IDS_OPENING_SITE, list.Record(i).name)) return;
    // Only the log gets the URL without its password; the browser below needs the full one.
    Log(u"Launching URL:", UrlWithoutPassword(list.Record(i).location));
    OpenUrlInBrowser(setup_.platform, list.Record(i).location);
    carriedOut_[i] = true;
  }
}

// --- the install pass ---

void PrereqListEngine::BuildLaunchList() {
  const GeneralOptions& options = setup_.list.Options();
  // The command-line field is chosen once for the whole list: "b" before "q".
  const bool basicUi = IsBasicUiMode(options);
  const bool silent = IsSilentMode(options);
  launchList_.items.clear();
  for (size_t i = 0; i < setup_.list.Count(); ++i) {
    const PrereqRecord& record = setup_.list.Record(i);
    const Text& field = basicUi  ? record.basicUiCommandLine
                        : silent ? record.noUiCommandLine
                                 : record.commandLine;
    LaunchItem item;
    const PrereqState action = ActionOf(i);
    if (action == PrereqState::StateInstallFromPackage) {
      if (IsAbsolutePath(record.location)) {
        item.path = record.location;
      } else {
        // With a base of "D:\pkg" and a location of "sub\a.exe" the path becomes
        // "D:\pkg\sub\a.exe".
        item.path = EnsureTrailingBackslash(setup_.packageFileBase) + record.location;
      }
      item.commandLine = field;
    } else if (action == PrereqState::StateDownloaded) {
      item.path = FileUrlPath(record.location);
      // A download is checked once more as the download pass checked it.
      if (item.path.empty()) {
        item.path = LocalPathOf(i);
        item.checks = ChecksOf(record);
      }
      // LaunchPrerequisite formats the command line again, so a download's is resolved twice and a
      // package setup's once, at launch.
      item.commandLine = setup_.formatter.FormatValue(field);
    } else {
      continue;
    }
    item.name = record.name;
    item.index = i;
    item.retValPropName = record.retValPropName;
    item.rebootAfter = record.HasOption(kRebootLetter);
    // Any setup: one from the package or a file: URL was never validated.
    item.checks.signedBy = record.signedBy;
    launchList_.items.push_back(item);
  }
  // Done before RunInstallPass launches anything, since an item with rebootAfter can restart
  // Windows and the resume command must be in place by then.
  RegisterResume();
}

void PrereqListEngine::RunInstallPass(ProgressSink* sink) {
  BuildLaunchList();
  const LaunchServices services{setup_.platform.shell, setup_.platform.sync, setup_.log,
                                setup_.formatter,      launchHooks_,         setup_.platform.files,
                                &ownFiles_};
  for (size_t k = 0; k < launchList_.items.size(); ++k) {
    // Looked at between launches only: a setup already running is still waited for.
    if (sessionEnding_) return;
    if (!StepOrStop(sink, IDS_INSTALLING, launchList_.items[k].name)) return;
    const LaunchOutcome outcome = LaunchNext(services, launchList_, k, sink == nullptr);
    if (outcome != LaunchOutcome::NotStarted) carriedOut_[launchList_.items[k].index] = true;
    // A setup that could not start ends the pass just as a requested restart does; later items are
    // not launched.
    if (outcome != LaunchOutcome::GoOn) return;
  }
}

// --- all passes, behind the progress window ---

void PrereqListEngine::RunAllPasses(ProgressSink& sink) {
  uint64_t steps = 0;
  for (size_t i = 0; i < setup_.list.Count(); ++i) {
    const PrereqState state = EffectiveState(i);
    if (state == PrereqState::StateMustDownload) {
      steps += 2;  // the download, then the launch
    } else if (state == PrereqState::StateInstallFromPackage ||
               state == PrereqState::StateOpenSite || state == PrereqState::StateDownloaded) {
      steps += 1;
    }
  }
  // One download and one site give 2 + 1 + 1 = 4 steps. The extra one keeps the bar short of full
  // until Finish.
  sink.SetStepCount(steps + 1);
  // The result is not needed: a rejected file ends the downloads, not the run. Its record stays
  // StateMustDownload, which BuildLaunchList skips.
  RunDownloadPass(&sink);
  if (sink.IsCancelled()) return;
  RunOpenSitesPass(&sink);
  if (sink.IsCancelled()) return;
  RunInstallPass(&sink);
  sink.Finish();
}

// --- after the passes ---

// A mandatory prerequisite is judged by what is on the machine: one deselected because its parent
// was found, or because its download failed, is searched again like the selected ones.
void PrereqListEngine::Recheck() {
  PrereqList& list = setup_.list;
  for (size_t i = 0; i < list.Count(); ++i) {
    const PrereqRecord& record = list.Record(i);
    if (record.state == PrereqState::StateNotApplicable) continue;
    // Copied, like the state below, because record refers to the live entry that the search
    // updates.
    const bool selected = record.selected;
    if (!selected && !record.HasOption(kMandatoryLetter)) continue;
    const PrereqState before = record.state;
    setup_.searcher.SearchPrerequisite(i, true);
    // Never searched: found only because its setup ran; one that never ran is still missing.
    if (record.HasOption(kSkipDetectionLetter) && !carriedOut_[i]) list.Record(i).state = before;
    // A deselected mandatory record only gets its new state, for AllMandatoryPresent; it must not
    // become selected again.
    if (!selected) continue;
    if (list.Record(i).state == PrereqState::StateMustDownload)
      list.Record(i).downloaded = IsAlreadyDownloaded(i);
    SelectByEffectiveState(i);
  }
}

bool PrereqListEngine::AllMandatoryPresent() const {
  for (size_t i = 0; i < setup_.list.Count(); ++i) {
    const PrereqRecord& record = setup_.list.Record(i);
    if (!record.HasOption(kMandatoryLetter)) continue;
    if (record.state != PrereqState::StateFound && record.state != PrereqState::StateNotApplicable)
      return false;
  }
  return true;
}

void PrereqListEngine::CleanupDownloads() {
  // Holds only what this run fetched, and only when downloads are not kept; a file that was
  // already there stays. Call it after the install pass, which still opens these files.
  for (const Text& path : cleanupList_) DeleteDownload(path);
  cleanupList_.clear();
}

}  // namespace prereq
