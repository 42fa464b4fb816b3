/*
 * Reads a file's version resource through VersionInfo, giving either the fixed file version as two
 * 32-bit halves or the product name stored for one language and code page.
 */
#include "base/file_version.h"

#include "text/text_format.h"

namespace prereq {
namespace {

constexpr uint16_t kDefaultLanguage = 1033;
constexpr uint16_t kDefaultCodePage = 1250;

}  // namespace

uint32_t FileVersionOf(VersionInfo& versionInfo, TextView path, uint32_t* versionMs,
                       uint32_t* versionLs) {
  VersionBlock block;
  const uint32_t status = versionInfo.ReadVersionBlock(path, &block);
  // A failed read leaves both outputs as the caller set them.
  if (status != 0) return status;
  versionInfo.QueryFixedFileVersion(block, versionMs, versionLs);
  return 0;
}

bool ProductNameOf(VersionInfo& versionInfo, TextView path, Text* name) {
  VersionBlock block;
  if (versionInfo.ReadVersionBlock(path, &block) != 0) return false;
  uint16_t language = kDefaultLanguage;
  uint16_t codePage = kDefaultCodePage;
  versionInfo.QueryTranslation(block, &language, &codePage);
  // Language and code page become four hex digits each: 1033 and 1250 give
  // \StringFileInfo\040904e2\ProductName.
  const Text subBlock =
      FormatText(u"\\StringFileInfo\\%04x%04x\\%s",
                 {uint32_t{language}, uint32_t{codePage}, TextView(u"ProductName")});
  Text value;
  // An empty name counts as none; *name is untouched whenever the result is false.
  if (!versionInfo.QueryString(block, subBlock, &value) || value.empty()) return false;
  *name = std::move(value);
  return true;
}

}  // namespace prereq
