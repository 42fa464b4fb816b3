/*
 * Works out the two package folders on first request and writes each result back into its option,
 * with a flag per folder that makes later calls return the stored path. The two public functions
 * differ only in the option and flag they hand to ResolveFolder.
 */
#include "config/package_folders.h"

#include "base/paths.h"

namespace prereq {
namespace {

Text ResolveFolder(Text& option, bool& resolved, const GeneralOptions& options,
                   ValueFormatter& formatter, Files& files) {
  // A resolved path must not go through the formatter again, which would treat it as a template.
  if (resolved) return option;
  Text value;
  if (option.empty()) {
    // The inner backslash separates the temporary folder from the product folder, the outer one
    // ends the path.
    value = EnsureTrailingBackslash(EnsureTrailingBackslash(TempFolderPath(files)) +
                                    options.defaultProdCode);
  } else {
    value = EnsureTrailingBackslash(NormalizePath(formatter.FormatValue(option)));
  }
  option = value;
  resolved = true;
  return value;
}

}  // namespace

Text DownloadFolderPath(GeneralOptions& options, ValueFormatter& formatter, Files& files) {
  return ResolveFolder(options.downloadFolder, options.downloadFolderResolved, options, formatter,
                       files);
}

Text ExtractionFolderPath(GeneralOptions& options, ValueFormatter& formatter, Files& files) {
  return ResolveFolder(options.extractionFolder, options.extractionFolderResolved, options,
                       formatter, files);
}

}  // namespace prereq
