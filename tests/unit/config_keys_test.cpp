/*
 * Checks that the tables of configuration keys agree with what the readers do, by parsing small
 * INI texts in memory. A prerequisite is read once as a baseline and again with one more key, and
 * both records are flattened to text: equal texts mean that the reader ignored the key. The
 * general and chainer sections are checked through distinct values per key, and the form of
 * numbered keys through direct calls.
 */
#include "config/config_keys.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "config/general_options.h"
#include "config/prereq_list.h"
#include "text/text_format.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// Every field of the record the reader fills.
Text Fields(const PrereqRecord& r) {
  // The separators show which field took a value: 7 in verMin gives "A|7||", in verMax "A||7|". A
  // field left out here would make its key look ignored.
  Text out = r.name + u"|" + r.verMin + u"|" + r.verMax + u"|" + r.location + u"|" +
             UnsignedDecimal(static_cast<uint32_t>(r.kind)) + u"|" + r.commandLine + u"|" +
             r.basicUiCommandLine + u"|" + r.noUiCommandLine + u"|" + r.options + u"|" + r.md5 +
             u"|" + r.sha256 + u"|" + UnsignedDecimal(static_cast<uint32_t>(r.exactSize)) + u"|" +
             r.folder + u"|" + r.retValPropName + u"|" + r.parentPrereq + u"|" +
             UnsignedDecimal(static_cast<uint32_t>(r.op)) + u"|" + r.win9xVersions + u"|" +
             r.winNtVersions + u"|" + r.winNt64Versions + u"|" + r.languageList + u"|" + r.signedBy;
  for (const SearchCriterion& c : r.criteria) {
    out += u"|" + UnsignedDecimal(static_cast<uint32_t>(c.type)) + u"," + c.searchString + u"," +
           c.verMin + u"," + c.verMax + u"," + c.refContent + u"," + c.searchCmdLine;
  }
  return out;
}

Text ReadWith(TextView lines) {
  IniFile ini;
  ini.ParseIniText(Text(u"[PREREQUISITES]\r\nApp1=A\r\n[A]\r\n") + Text(lines));
  PrereqRecord record;
  EXPECT_TRUE(ReadPrerequisite(ini, 1, record));
  return Fields(record);
}

// The linter takes these tables for the keys the chainer knows: each key listed must be one the
// reader takes, or a key the linter would call known is in fact ignored.
TEST(ConfigKeysTest, EveryListedPrerequisiteKeyIsRead) {
  const Text base = ReadWith(u"SetupFile=s\r\n");
  // All keys get the same value, so the set keeps three texts only if no two location keys are
  // read alike.
  std::set<Text> kinds;
  for (TextView key : kLocationKeys) kinds.insert(ReadWith(Text(key) + u"=s\r\n"));
  EXPECT_EQ(kinds.size(), 3u) << "each location key gives its own kind";
  for (TextView key : kPrerequisiteKeys) {
    const bool location = std::find(std::begin(kLocationKeys), std::end(kLocationKeys), key) !=
                          std::end(kLocationKeys);
    // Added to the SetupFile line, a second location would test which of the two wins, not whether
    // the key is read.
    if (location) continue;
    const Text with = ReadWith(u"SetupFile=s\r\n" + Text(key) + u"=7\r\n");
    EXPECT_NE(with, base) << Narrow(key);
  }
  // Numbered keys need a criterion to belong to, so this second baseline has one, and it covers
  // the type and search string keys itself.
  const Text criterion = ReadWith(u"SetupFile=s\r\nSearchType1=7\r\nSearchString1=x\r\n");
  EXPECT_NE(criterion, base);
  for (TextView key : kCriterionKeys) {
    // SearchType1=7 given again would leave the record as it is and fail the comparison.
    if (key == kSearchTypeKey || key == kSearchStringKey) continue;
    const Text with =
        ReadWith(u"SetupFile=s\r\nSearchType1=7\r\nSearchString1=x\r\n" + Text(key) + u"1=7\r\n");
    EXPECT_NE(with, criterion) << Narrow(key);
  }
}

TEST(ConfigKeysTest, TheGeneralAndChainerKeysTheReaderActsOn) {
  IniFile ini;
  ini.ParseIniText(
      u"[GeneralOptions]\r\nOptions=q\r\nDownloadFolder=d\r\nExtractionFolder=e\r\n"
      u"KeepFiles=complete\r\nDefaultProdCode=p\r\n"
      u"[PREREQ_CHAINER]\r\nCleanupFiles=f\r\nCleanupFolders=g\r\nLogFile=l\r\n");
  GeneralOptions options;
  ReadGeneralOptions(ini, options);
  EXPECT_EQ(
      options.options + options.downloadFolder + options.extractionFolder + options.defaultProdCode,
      u"qde\\p");
  EXPECT_EQ(options.keepFiles, kKeepFilesComplete);
  const ChainerSection chainer = ReadChainerSection(ini);
  EXPECT_EQ(chainer.cleanupFiles + chainer.cleanupFolders + chainer.logFile, u"fgl");
  for (TextView word : kKeepFilesWords) {
    IniFile keep;
    keep.ParseIniText(u"[GeneralOptions]\r\nKeepFiles=" + Text(word));
    GeneralOptions read;
    ReadGeneralOptions(keep, read);
    EXPECT_NE(read.keepFiles, kKeepFilesNone) << Narrow(word);
  }
}

TEST(ConfigKeysTest, NumberedKeysAreWrittenAsTheReaderWritesThem) {
  uint32_t n = 0;
  EXPECT_TRUE(IsNumberedKey(u"App12", kAppKey, &n));
  EXPECT_EQ(n, 12u);
  // The last one would fit in 32 bits, so ten digits are refused for more than overflow.
  for (TextView key : {u"App", u"App0", u"App01", u"app1", u"App1a", u"Apps", u"App1234567890"}) {
    EXPECT_FALSE(IsNumberedKey(key, kAppKey, &n)) << Narrow(key);
  }
}

}  // namespace
}  // namespace prereq
