// Carries out what the search decided: selects the prerequisites that need work, runs the
// download, open-sites and install passes, and re-checks what was done.
#pragma once

#include <atomic>
#include <vector>

#include "base/resolved_path.h"
#include "config/prereq_list.h"
#include "detect/prerequisite_searcher.h"
#include "download/credentials_provider.h"
#include "download/download_job.h"
#include "download/transfer_observer.h"
#include "engine/launch_wiring.h"
#include "engine/progress_sink.h"
#include "launch/launch_list.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"
#include "platform/platform.h"
#include "reboot/interboot_context_store.h"
#include "reboot/reboot_question.h"

namespace prereq {

class ChainerLog;

struct EngineSetup {
  PrereqList& list;
  Text packageFileBase;  // relative SetupFile paths resolve against it
  Text downloadFolder;   // ends in a backslash
  InterbootContextStore& resumeContext;
  PrerequisiteSearcher& searcher;
  Platform& platform;
  ChainerLog& log;
  ValueFormatter& formatter;
  OsFacts& os;
  CredentialsProvider* credentials;  // the run's one provider
  RebootQuestion* rebootQuestion;    // none: no window can ask, which is no consent
  Text resumeCommand;                // registered for the next logon; empty: nothing is
  // The chainer's own file and its configuration: never downloaded over, never launched.
  std::vector<Text> ownFiles;
};

class PrereqListEngine final : private TransferObserver {
 public:
  // Makes the engine over the evaluated list and selects what needs work. Neither copied nor
  // moved: the engine is made in place where the result goes.
  static PrereqListEngine Build(const EngineSetup& setup);
  PrereqListEngine(const PrereqListEngine&) = delete;
  PrereqListEngine& operator=(const PrereqListEngine&) = delete;

  // PrereqState::StateNotSelected for a prerequisite that is not selected; otherwise its effective
  // state.
  PrereqState ActionOf(size_t i) const;
  // A Url prerequisite's file is a file:// path, or lies in the download folder with the
  // expected size and, when a digest is given, passes the checks of a fresh download. A file
  // there that fails them is left for the download pass, which deletes it before fetching again.
  bool IsAlreadyDownloaded(size_t i);
  Text LocalPathOf(size_t i) const;

  // 0, or 5 when a downloaded file was rejected (the pass then ends).
  int32_t RunDownloadPass(ProgressSink* sink);
  void RunOpenSitesPass(ProgressSink* sink);
  void RunInstallPass(ProgressSink* sink);
  // The body of the progress window's worker: every pass, reported to the sink.
  void RunAllPasses(ProgressSink& sink);

  // Searches the selected prerequisites again and selects them by their new states; searches
  // every other mandatory one that applies too, leaving its selection as it is. One that is
  // never searched ("i") counts as found only when its setup started or its page was opened in
  // this run: a failed or rejected download, a cancel or an earlier failure leave it missing.
  void Recheck();
  // Every mandatory prerequisite that applies was found by its last search.
  bool AllMandatoryPresent() const;
  void CleanupDownloads();

  bool RebootInitiated() const { return launchList_.rebootInitiated; }
  bool RebootRefused() const { return launchList_.rebootRefused; }
  bool SessionEnding() const { return sessionEnding_; }
  // Windows is ending the session: no further setup is launched. Safe from any thread.
  void SetSessionEnding() { sessionEnding_ = true; }

  const LaunchList& Launches() const { return launchList_; }
  void BuildLaunchList();

 private:
  explicit PrereqListEngine(const EngineSetup& setup);
  PrereqState EffectiveState(size_t i) const;
  void SelectByEffectiveState(size_t i);
  void Log(TextView label, TextView value = u"");
  Text StepText(uint32_t stringId, TextView name);
  // Reports the next step to the sink, if any; false when the user cancelled instead.
  bool StepOrStop(ProgressSink* sink, uint32_t stringId, TextView name);
  // A downloaded file goes, with the folders below the download folder it leaves empty.
  void DeleteDownload(const Text& path);
  bool DownloadOne(size_t k);
  // Why prerequisite i's file may not be downloaded where its Folder puts it; 0 when it may.
  uint32_t RefusedTarget(size_t i) const;
  void RegisterResume();

  // What a download job asks while it runs, on its own thread.
  void OnTransferBegin(uint64_t expectedSize, TextView) override;
  void OnTransferEnd(bool) override {}
  void OnBytesReceived(uint64_t count) override;
  void OnTransferError(uint32_t, uint32_t) override {}
  bool IsCancelled() override;
  bool IsPaused() override;

  EngineSetup setup_;
  // By prerequisite: its setup was started, or its page opened, in this run.
  std::vector<bool> carriedOut_;
  FileSet ownFiles_;  // setup_.ownFiles, known under any spelling
  DownloadQueue queue_;
  std::vector<Text> cleanupList_;
  LaunchList launchList_;
  RunLaunchHooks launchHooks_;
  ProgressSink* sink_ = nullptr;
  // The running transfer's, on its own thread: what the sink is shown of the bytes.
  uint64_t transferTotal_ = 0;
  uint64_t transferReceived_ = 0;
  // The cancel is logged once, however often the jobs ask.
  std::atomic<bool> cancelLogged_{false};
  std::atomic<bool> sessionEnding_{false};
};

}  // namespace prereq
