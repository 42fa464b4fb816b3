// The sections and keys the chainer reads: the reader takes their names from here, and tools
// that look at a configuration away from the reader find every key it knows here.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

inline constexpr TextView kGeneralOptionsSection = u"GeneralOptions";
inline constexpr TextView kListSection = u"PREREQUISITES";
inline constexpr TextView kChainerSection = u"PREREQ_CHAINER";
// Written by the main setup for its own launch conditions; the chainer reads nothing in it.
inline constexpr TextView kLaunchConditionsSection = u"GlobalLaunchConds";

// App1, App2, ... in PREREQUISITES.
inline constexpr TextView kAppKey = u"App";

// The keys the reader takes. Options and LanguageList appear in GeneralOptions as well.
inline constexpr TextView kVerMinKey = u"VerMin";
inline constexpr TextView kVerMaxKey = u"VerMax";
inline constexpr TextView kWin9xVersionsKey = u"Win9xVersions";
inline constexpr TextView kWinNtVersionsKey = u"WinNTVersions";
inline constexpr TextView kWinNt64VersionsKey = u"WinNT64Versions";
inline constexpr TextView kSetupFileKey = u"SetupFile";
inline constexpr TextView kOpenSiteKey = u"OpenSite";
inline constexpr TextView kUrlKey = u"Url";
inline constexpr TextView kExactSizeKey = u"ExactSize";
inline constexpr TextView kMd5Key = u"MD5";
inline constexpr TextView kSha256Key = u"SHA256";
inline constexpr TextView kSignedByKey = u"SignedBy";
inline constexpr TextView kOperatorKey = u"Operator";
inline constexpr TextView kCommandLineKey = u"CommandLine";
inline constexpr TextView kBasicUiCommandLineKey = u"BasicUiCommandLine";
inline constexpr TextView kNoUiCommandLineKey = u"NoUiCommandLine";
inline constexpr TextView kOptionsKey = u"Options";
inline constexpr TextView kRetValPropNameKey = u"RetValPropName";
inline constexpr TextView kParentPrereqKey = u"ParentPrereq";
inline constexpr TextView kFolderKey = u"Folder";
inline constexpr TextView kLanguageListKey = u"LanguageList";
inline constexpr TextView kSearchTypeKey = u"SearchType";
inline constexpr TextView kSearchStringKey = u"SearchString";
inline constexpr TextView kRefContentKey = u"RefContent";
inline constexpr TextView kSearchCmdLineKey = u"SearchCmdLine";
inline constexpr TextView kDownloadFolderKey = u"DownloadFolder";
inline constexpr TextView kExtractionFolderKey = u"ExtractionFolder";
inline constexpr TextView kKeepFilesKey = u"KeepFiles";
inline constexpr TextView kDefaultProdCodeKey = u"DefaultProdCode";
inline constexpr TextView kCleanupFilesKey = u"CleanupFiles";
inline constexpr TextView kCleanupFoldersKey = u"CleanupFolders";
inline constexpr TextView kLogFileKey = u"LogFile";

// The keys of a prerequisite's own section. SHA256 is the second digest a download may carry;
// SignedBy names the signers a setup's Authenticode signature may come from.
inline constexpr TextView kPrerequisiteKeys[] = {
    kVerMinKey,          kVerMaxKey,
    kWin9xVersionsKey,   kWinNtVersionsKey,
    kWinNt64VersionsKey, kSetupFileKey,
    kOpenSiteKey,        kUrlKey,
    kExactSizeKey,       kMd5Key,
    kSha256Key,          kOperatorKey,
    kCommandLineKey,     kBasicUiCommandLineKey,
    kNoUiCommandLineKey, kOptionsKey,
    kRetValPropNameKey,  kParentPrereqKey,
    kFolderKey,          kLanguageListKey,
    kSignedByKey,
};
// The location keys, in the order in which the first present one decides the kind.
inline constexpr TextView kLocationKeys[] = {kSetupFileKey, kOpenSiteKey, kUrlKey};
// The keys of one search criterion, each followed by its number (SearchType1, SearchString1, ...).
inline constexpr TextView kCriterionKeys[] = {kSearchTypeKey, kSearchStringKey, kVerMinKey,
                                              kVerMaxKey,     kRefContentKey,   kSearchCmdLineKey};

// GeneralOptions: the keys the chainer acts on, then those only the main setup uses.
inline constexpr TextView kGeneralOptionsKeys[] = {
    kOptionsKey,     kDownloadFolderKey,    kExtractionFolderKey,
    kKeepFilesKey,   kDefaultProdCodeKey,   u"MainAppCmdLine",
    u"UpdatesUrl",   u"ProductVersion",     u"MinWIVer",
    u"MainAppURL",   kLanguageListKey,      u"PackJars",
    u"AllPlatforms", u"Is64PlatformTransf", u"Langs",
    u"PackageCode",  u"ProductCode",        u"UpgradeCode",
    u"ExtUIStub",    u"SaveExtUIStub",      u"FileExtractFirst",
};
inline constexpr TextView kChainerKeys[] = {kCleanupFilesKey, kCleanupFoldersKey, kLogFileKey};

// The words of KeepFiles; any other value keeps nothing.
inline constexpr TextView kKeepFilesWords[] = {u"complete", u"minimum", u"prereqs"};

// A numbered key as the reader writes it: base, then the number in decimal without leading zeros.
// True and *number set when key is base followed by such a number of 1 or more.
bool IsNumberedKey(TextView key, TextView base, uint32_t* number);

}  // namespace prereq
