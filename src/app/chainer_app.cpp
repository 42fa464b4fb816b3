/*
 * Finds the configuration next to the chainer's own module, loads it and hands the resulting list
 * to RunPrerequisites, whose return value becomes the result code. Run fills the members that
 * RunPrerequisites later reads back through the accessors, so mode, package folders and log are
 * set before that call. Either early return leaves the result code at 0. The destructor then
 * carries out whatever removals had been listed by that point.
 */
#include "app/chainer_app.h"

#include "app/installer_idle.h"
#include "app/prerequisite_run.h"
#include "base/paths.h"
#include "config/ini_file.h"
#include "config/package_folders.h"
#include "config/prereq_list.h"
#include "detect/criteria_searcher.h"

namespace prereq {

Text IniPathFor(TextView chainerPath) {
  const size_t slash = chainerPath.rfind(u'\\');
  TextView name = slash == TextView::npos ? chainerPath : chainerPath.substr(slash + 1);
  // Searched in the name alone, so a dot in a folder cannot cut the path: C:\v1.2\setup gives
  // C:\v1.2\setup.ini.
  const size_t dot = name.rfind(u'.');
  if (dot != TextView::npos) name = name.substr(0, dot);
  return EnsureTrailingBackslash(FolderOfPath(chainerPath)) + Text(name) + u".ini";
}

ChainerApp::ChainerApp(Platform& platform, ChainerLog& log)
    : platform_(platform),
      log_(log),
      formatter_(platform),
      facts_(platform.systemInfo),
      title_(platform.versionInfo, platform.process),
      startupWindow_(platform.ui, platform.process, platform.sync, title_) {}

ChainerApp::~ChainerApp() {
  RemoveAtExit(removal_, platform_);
  startupWindow_.Close();
}

void ChainerApp::Run() {
  chainerPath_ = platform_.process.ModulePath();
  chainerFolder_ = FolderOfPath(chainerPath_);
  iniPath_ = IniPathFor(chainerPath_);

  FindEntry found;
  if (!platform_.files.FindFirst(iniPath_, &found)) return;

  IniFile ini;
  ini.LoadIniFile(platform_.files, iniPath_, found.sizeLow);  // an unreadable file has no sections

  PrereqList list;
  ReadPrerequisites(ini, list, formatter_);
  // Filled before the installer wait, so a run that stops there still gets its listed removals
  // from the destructor.
  BuildRemovalLists(removal_, ini, chainerPath_, iniPath_, platform_);
  log_.EnableLogging(ReadChainerSection(ini).LogPath());

  silent_ = IsSilentMode(list.Options());
  showDialogs_ = !silent_;

  package_.chainerPath = chainerPath_;
  package_.chainerFolder = EnsureTrailingBackslash(chainerFolder_);
  package_.extractionFolder = ExtractionFolderPath(list.Options(), formatter_, platform_.files);

  if (showDialogs_) startupWindow_.ShowStatus(kStringPreparing);

  platform_.files.SetCurrentDirectory(chainerFolder_);
  if (!WaitForInstallerIdle(platform_.sync)) return;

  CriteriaSearcher search(list, platform_, platform_.installer, formatter_, facts_, log_);
  resultCode_ = RunPrerequisites(*this, list, search);
}

}  // namespace prereq
