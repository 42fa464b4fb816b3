// Texts of the configuration with references to machine facts: "[WindowsFolder]explorer.exe",
// "%TEMP%\setup.log", "!HKLM\Software\Maker\Product\InstallDir!".
#pragma once

#include "machine/folder_properties.h"
#include "machine/value_tokens.h"
#include "platform/platform.h"

namespace prereq {

// Replaces the references of a text. Holds the run-long caches of folder resolution, so one
// formatter serves the whole run, on any thread: it keeps no state of its own beyond them.
class ValueFormatter {
 public:
  explicit ValueFormatter(Platform& platform) : platform_(platform), folders_(platform) {}

  // Never fails: an unresolved folder property stays in its brackets, an unset variable or an
  // unreadable registry reference becomes empty, a token without its closing character stays as
  // it is. Replacements are not scanned again.
  Text FormatValue(TextView text);
  // The same for a URL, whose percent-encoding ('%' and two hexadecimal digits) stays as it is.
  Text FormatUrl(TextView url);

  bool ResolveFolderProperty(TextView name, Text* value) {
    return folders_.ResolveFolderProperty(name, value);
  }
  bool ShellIsVersion5() { return folders_.ShellIsVersion5(); }

 private:
  Text Format(TextView text, PercentEscapes escapes);
  Text Replacement(ValuePieceKind kind, TextView name);
  Text EnvironmentValue(TextView name);

  Platform& platform_;
  FolderProperties folders_;
};

}  // namespace prereq
