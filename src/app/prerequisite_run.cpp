#include "app/prerequisite_run.h"

#include "app/chainer_app.h"
#include "config/package_folders.h"
#include "engine/prereq_list_engine.h"
#include "log/log_line.h"
#include "reboot/interboot_context_store.h"
#include "ui/message_pump.h"

namespace prereq {
namespace {

void Log(ChainerLog& log, const LogLine& line) {
  if (log.IsLoggingOn()) log.WriteEntry(line);
}

// Runs the engine in the chosen mode and judges the reboot; true when the context must be kept.
bool RunEngine(ChainerApp& app, PrereqList& list, PrerequisiteSearcher& searcher,
               InterbootContextStore& store, int32_t& result) {
  ChainerLog& log = app.Log();
  Platform& platform = app.GetPlatform();
  const EngineSetup setup{list,
                          app.Package().extractionFolder.empty() ? app.Package().chainerFolder
                                                                 : app.Package().extractionFolder,
                          DownloadFolderPath(list.Options(), app.Formatter(), platform.files),
                          store,
                          searcher,
                          platform.files,
                          log};
  PrereqListEngine engine = PrereqListEngine::Build(setup);
  if (IsSilentMode(list.Options())) {
    Log(log, LogLine().Add(u"Starting installing prerequisites in silent mode."));
    engine.RunDownloadPass();
    engine.RunOpenSitesPass();
    engine.RunInstallPass();
    if (!engine.RebootInitiated()) {
      engine.Recheck();
      if (!engine.AllMandatoryPresent()) result = kResultMandatoryMissing;
    }
  } else if (IsBasicUiMode(list.Options())) {
    Log(log, LogLine().Add(u"Starting installing prerequisites in basic UI mode."));
    // The progress window that runs the passes comes with the window work; until then no pass
    // runs in this mode and the result stays 0, as for a window that cannot be created.
  }
  Log(log, LogLine()
               .Add(u"After running prerequisites we have:")
               .Add(u"  Reboot was required=")
               .Add(engine.RebootInitiated()));
  if (engine.RebootInitiated()) {
    Log(log, LogLine().Add(u"  Reboot was refused=").Add(engine.RebootRefused()));
    if (!engine.RebootRefused()) {
      Log(log, LogLine().Add(u"  Reboot in Progress=").Add(engine.SessionEnding()));
    }
  }
  const bool rebootPending =
      (engine.RebootInitiated() && !engine.RebootRefused()) || engine.SessionEnding();
  if (rebootPending) result = kResultRebootPending;
  engine.CleanupDownloads();
  return rebootPending;
}

}  // namespace

int32_t RunPrerequisites(ChainerApp& app, PrereqList& list, PrerequisiteSearcher& searcher) {
  InterbootContextStore store(app.GetPlatform().registry, app.GetPlatform().systemInfo,
                              kInterbootContextKey);
  int32_t result = kResultDone;
  bool keepContext = false;

  if (list.Count() != 0) {
    if (app.Silent()) {
      searcher.SearchAll();
    } else {
      // The search runs on a worker while this thread keeps the start-up window alive.
      app.StartupWindow().ShowStatus(kStringSearching);
      RunWithMessagePump(app.GetPlatform().sync, app.GetPlatform().ui,
                         [&searcher] { searcher.SearchAll(); });
    }
    if (!list.AnyNeedsAction()) {
      Log(app.Log(), LogLine().Add(u"No prerequisite must be installed."));
    } else {
      app.StartupWindow().Close();
      keepContext = RunEngine(app, list, searcher, store, result);
    }
  }

  // The values recorded for the run after a restart survive only while a reboot is pending.
  if (!keepContext) store.DeleteKey();
  return result;
}

}  // namespace prereq
