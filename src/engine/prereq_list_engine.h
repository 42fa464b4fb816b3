// Carries out what the search decided: selects the prerequisites that need work, runs the
// download, open-sites and install passes, and re-checks what was done.
#pragma once

#include <vector>

#include "config/prereq_list.h"
#include "detect/prerequisite_searcher.h"
#include "platform/files.h"

namespace prereq {

class ChainerLog;
class InterbootContextStore;

struct EngineSetup {
  PrereqList& list;
  Text packageFileBase;  // relative SetupFile paths resolve against it
  Text downloadFolder;   // ends in a backslash
  InterbootContextStore& resumeContext;
  PrerequisiteSearcher& searcher;
  Files& files;
  ChainerLog& log;
};

class PrereqListEngine {
 public:
  // Makes the engine over the evaluated list and selects what needs work.
  static PrereqListEngine Build(const EngineSetup& setup);

  // PrereqState::StateNotSelected for a prerequisite that is not selected; otherwise its effective
  // state.
  PrereqState ActionOf(size_t i) const;
  // A Url prerequisite's file is a file:// path, or lies in the download folder with the
  // expected size.
  bool IsAlreadyDownloaded(size_t i) const;
  Text LocalPathOf(size_t i) const;

  int32_t RunDownloadPass();
  void RunOpenSitesPass();
  void RunInstallPass();

  // Searches the selected prerequisites again and selects them by their new states.
  void Recheck();
  // No prerequisite with the mandatory letter is still selected.
  bool AllMandatoryPresent() const;
  void CleanupDownloads();

  bool RebootInitiated() const { return rebootInitiated_; }
  bool RebootRefused() const { return rebootRefused_; }
  bool SessionEnding() const { return sessionEnding_; }

 private:
  explicit PrereqListEngine(const EngineSetup& setup) : setup_(setup) {}
  PrereqState EffectiveState(size_t i) const;
  void SelectByEffectiveState(size_t i);

  EngineSetup setup_;
  std::vector<Text> cleanupList_;
  bool rebootInitiated_ = false;
  bool rebootRefused_ = false;
  bool sessionEnding_ = false;
};

}  // namespace prereq
