#include "app/prerequisite_run.h"

#include "app/chainer_app.h"
#include "config/package_folders.h"
#include "download/shared_credentials_provider.h"
#include "engine/prereq_list_engine.h"
#include "log/log_line.h"
#include "reboot/interboot_context_store.h"
#include "ui/basic_ui_window.h"
#include "ui/com_apartment.h"
#include "ui/credentials_dialog.h"
#include "ui/engine_passes.h"
#include "ui/message_pump.h"
#include "ui/reboot_message_box.h"

namespace prereq {
namespace {

constexpr char16_t kLogRunCanceled[] = u"Installing prerequisites was canceled.";

// The basic-UI window runs the passes on its worker; its end code gives the result.
int32_t RunInBasicUi(ChainerApp& app, PrereqListEngine& engine) {
  Platform& platform = app.GetPlatform();
  EnginePasses passes(engine);
  BasicUiWindow window({platform.ui, platform.sync, platform.process, app.Facts(), platform.com});
  const int32_t code = window.Run(passes, app.Title().Get());
  if (code == kBasicUiStopped && window.IsCancelled() && !engine.RebootInitiated()) {
    // The main setup must not go on as if everything were there: judge what is, now that the
    // passes have stopped.
    app.Log().WriteEntry(LogLine().Add(kLogRunCanceled));
    engine.Recheck();
    return engine.AllMandatoryPresent() ? kResultDone : kResultMandatoryMissing;
  }
  switch (code) {
    case kBasicUiMandatoryMissing:
      return kResultMandatoryMissing;
    case kBasicUiNotShown:
      // Nothing ran: a mandatory prerequisite that was missing still is.
      return engine.AllMandatoryPresent() ? kResultDone : kResultMandatoryMissing;
    default:  // every mandatory one is there, or a reboot was asked for
      return kResultDone;
  }
}

// Runs the engine in the chosen mode and judges the reboot; true when the context must be kept.
bool RunEngine(ChainerApp& app, PrereqList& list, PrerequisiteSearcher& searcher,
               InterbootContextStore& store, int32_t& result) {
  ChainerLog& log = app.Log();
  Platform& platform = app.GetPlatform();
  // Asked on the transfer's thread when a server, a proxy or an FTP login wants credentials; a
  // pair the user asks to keep is remembered in memory for the place it was typed for.
  CredentialsDialog dialog(platform.ui, platform.process);
  SharedCredentialsProvider credentials(platform.internet, dialog);
  // Asked on the install pass's thread before a restart, outside silent mode.
  RebootMessageBox rebootQuestion(platform.ui, platform.process);
  const EngineSetup setup{list,
                          app.Package().extractionFolder.empty() ? app.Package().chainerFolder
                                                                 : app.Package().extractionFolder,
                          DownloadFolderPath(list.Options(), app.Formatter(), platform.files),
                          store,
                          searcher,
                          platform,
                          log,
                          app.Formatter(),
                          app.Facts(),
                          &credentials,
                          &rebootQuestion,
                          Text(),
                          {app.ChainerPath(), app.IniPath()}};
  PrereqListEngine engine = PrereqListEngine::Build(setup);
  if (IsSilentMode(list.Options())) {
    log.WriteEntry(LogLine().Add(u"Starting installing prerequisites in silent mode."));
    engine.RunDownloadPass(nullptr);
    engine.RunOpenSitesPass(nullptr);
    engine.RunInstallPass(nullptr);
    if (!engine.RebootInitiated()) {
      engine.Recheck();
      if (!engine.AllMandatoryPresent()) result = kResultMandatoryMissing;
    }
  } else if (IsBasicUiMode(list.Options())) {
    log.WriteEntry(LogLine().Add(u"Starting installing prerequisites in basic UI mode."));
    result = RunInBasicUi(app, engine);
  }
  log.WriteEntry(LogLine()
                     .Add(u"After running prerequisites we have:")
                     .Add(u"  Reboot was required=")
                     .Add(engine.RebootInitiated()));
  if (engine.RebootInitiated()) {
    log.WriteEntry(LogLine().Add(u"  Reboot was refused=").Add(engine.RebootRefused()));
    if (!engine.RebootRefused()) {
      log.WriteEntry(LogLine().Add(u"  Reboot in Progress=").Add(engine.SessionEnding()));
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
      Platform& platform = app.GetPlatform();
      RunWithMessagePump(platform.sync, platform.ui, [&searcher, &platform] {
        const ComApartment apartment(platform.com);  // the search calls the shell
        searcher.SearchAll();
      });
    }
    if (!list.AnyNeedsAction()) {
      app.Log().WriteEntry(LogLine().Add(u"No prerequisite must be installed."));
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
