#include "engine/prereq_list_engine.h"

#include "base/file_system.h"
#include "base/paths.h"
#include "engine/download_names.h"
#include "log/chainer_log.h"

namespace prereq {

PrereqListEngine PrereqListEngine::Build(const EngineSetup& setup) {
  PrereqListEngine engine(setup);
  PrereqList& list = setup.list;
  for (size_t i = 0; i < list.Count(); ++i) {
    if (list.Record(i).state == PrereqState::StateMustDownload) {
      list.Record(i).downloaded = engine.IsAlreadyDownloaded(i);
    }
    engine.SelectByEffectiveState(i);
  }
  return engine;
}

PrereqState PrereqListEngine::EffectiveState(size_t i) const {
  const PrereqRecord& record = setup_.list.Record(i);
  if (record.state == PrereqState::StateMustDownload && record.downloaded)
    return PrereqState::StateDownloaded;
  return record.state;
}

void PrereqListEngine::SelectByEffectiveState(size_t i) {
  const PrereqState state = EffectiveState(i);
  setup_.list.Select(i, NeedsAction(state) || state == PrereqState::StateDownloaded, setup_.log);
}

PrereqState PrereqListEngine::ActionOf(size_t i) const {
  if (!setup_.list.Record(i).selected) return PrereqState::StateNotSelected;
  return EffectiveState(i);
}

Text PrereqListEngine::LocalPathOf(size_t i) const {
  const PrereqRecord& record = setup_.list.Record(i);
  return LocalDownloadPath(setup_.downloadFolder, record.location, record.folder);
}

bool PrereqListEngine::IsAlreadyDownloaded(size_t i) const {
  const PrereqRecord& record = setup_.list.Record(i);
  if (!FileUrlPath(record.location).empty()) return true;
  FindEntry found;
  if (!setup_.files.FindFirst(LocalPathOf(i), &found)) return false;
  return record.exactSize == 0 || static_cast<uint32_t>(record.exactSize) == found.sizeLow;
}

// The passes fetch, open and launch nothing yet: downloading, opening sites and launching
// setups come with the transfer and launch work.
int32_t PrereqListEngine::RunDownloadPass() {
  cleanupList_.clear();
  return 0;
}

void PrereqListEngine::RunOpenSitesPass() {}

void PrereqListEngine::RunInstallPass() {}

void PrereqListEngine::Recheck() {
  PrereqList& list = setup_.list;
  for (size_t i = 0; i < list.Count(); ++i) {
    const PrereqState action = ActionOf(i);
    if (action == PrereqState::StateNotSelected || action == PrereqState::StateNotApplicable)
      continue;
    setup_.searcher.SearchPrerequisite(i, true);
    if (list.Record(i).state == PrereqState::StateMustDownload)
      list.Record(i).downloaded = IsAlreadyDownloaded(i);
    SelectByEffectiveState(i);
  }
}

bool PrereqListEngine::AllMandatoryPresent() const {
  for (size_t i = 0; i < setup_.list.Count(); ++i) {
    if (setup_.list.Record(i).HasOption(kMandatoryLetter) &&
        ActionOf(i) != PrereqState::StateNotSelected) {
      return false;
    }
  }
  return true;
}

void PrereqListEngine::CleanupDownloads() {
  for (const Text& path : cleanupList_) {
    setup_.files.DeleteFile(path);
    RemoveEmptyFolders(setup_.files, FolderOfPath(path), setup_.downloadFolder);
  }
  cleanupList_.clear();
}

}  // namespace prereq
