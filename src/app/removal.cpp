#include "app/removal.h"

#include "config/general_options.h"

namespace prereq {

void BuildRemovalLists(RemovalLists& lists, const IniFile& ini, TextView chainerPath,
                       TextView iniPath) {
  const ChainerSection section = ReadChainerSection(ini);
  // Without the chainer's section nothing at all is removed, not even the configuration file.
  if (!section.present) return;
  // Removing the listed files, the configuration and the chainer itself is not built yet: the
  // lists stay empty, so nothing is deleted.
  (void)chainerPath;
  (void)iniPath;
}

void RemoveAtExit(const RemovalLists& lists, Platform& platform) {
  for (const Text& path : lists.files) platform.files.DeleteFile(path);
}

}  // namespace prereq
