// The files and folders removed when the chainer ends: the listed temporary files and the
// configuration at once, the chainer itself and its folders by hidden batch scripts that wait
// until the chainer has exited.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "config/ini_file.h"
#include "platform/platform.h"

namespace prereq {

struct SelfRemovalItem {
  std::string shortPath;  // 8.3 path in the ANSI code page; empty when none is available
  Text path;
  bool folder = false;
};

struct RemovalLists {
  Text cleanupFolder;
  std::vector<Text> files;
  std::vector<SelfRemovalItem> self;
};

// How often a script tries to remove its item, about one second apart, before it gives up.
constexpr uint32_t kRemovalScriptTries = 300;

// True when path lies strictly below folder: it begins with folder's text (case-sensitive) on a
// component boundary, names something below it, and none of the components after it consists of
// dots and blanks alone ("." and ".." lead out of the folder; Windows trims such names). An
// empty folder contains nothing.
bool IsInsideCleanupFolder(TextView path, TextView folder);

// Built once at start-up, after the configuration has been read. Without PREREQ_CHAINER the lists
// stay empty. Listed files are kept only when they exist inside the cleanup folder; the
// configuration and the chainer file are always removed; the chainer's folders are removed up to,
// not including, the cleanup folder.
void BuildRemovalLists(RemovalLists& lists, const IniFile& ini, TextView chainerPath,
                       TextView iniPath, Platform& platform);
// Appends an item unless one with this path exists. Its short path stays empty (and the item is
// never scripted) when the path has no short form that converts exactly to the ANSI code page.
void AddSelfRemovalItem(RemovalLists& lists, TextView path, bool folder, Platform& platform);
// Carried out when the application object is destroyed, whatever the run's result: deletes the
// listed files with their emptied folders inside the cleanup folder (a file whose folders below
// the cleanup folder hold a junction or symbolic link is left: a link is deleted, never what lies
// behind it), then starts a script for each
// self-removal item that holds nothing but what the removal itself takes away.
void RemoveAtExit(const RemovalLists& lists, Platform& platform);
// Writes the item's script into the temporary folder and starts it hidden; does nothing for an
// item without a short path, when the script cannot be written whole, or when neither the script's
// own path nor its short path converts exactly to ANSI (it could not delete itself).
void WriteRemovalScript(const SelfRemovalItem& item, Platform& platform);

// The script's text for an item's short path and the script's own path, both ANSI.
std::string RemovalScriptText(std::string_view itemPath, std::string_view scriptPath, bool folder);

}  // namespace prereq
