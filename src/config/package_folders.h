// The download and extraction folders of the package, resolved once per run.
#pragma once

#include "config/general_options.h"
#include "machine/value_formatter.h"

namespace prereq {

// Both end in a backslash. An empty option means the temporary folder followed by the
// DefaultProdCode folder; otherwise the option's references are resolved and the path
// normalised. The option holds the resolved path from then on. Asked on the main thread while
// the run is set up; the passes get the path itself, so the option is never shared.
Text DownloadFolderPath(GeneralOptions& options, ValueFormatter& formatter, Files& files);
Text ExtractionFolderPath(GeneralOptions& options, ValueFormatter& formatter, Files& files);

}  // namespace prereq
