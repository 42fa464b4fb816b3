/*
 * Builds the caption by formatting a string-table text with the product name, or with the given
 * path when no name is found.
 */
#include "ui/setup_title.h"

#include "base/file_version.h"
#include "resources/resource_ids.h"
#include "text/text_format.h"

namespace prereq {

Text MakeSetupTitle(VersionInfo& versionInfo, Process& process, TextView chainerPath) {
  Text product;
  if (!ProductNameOf(versionInfo, chainerPath, &product)) product = Text(chainerPath);
  return FormatText(process.LoadString(IDS_SETUP_TITLE), {product});
}

}  // namespace prereq
