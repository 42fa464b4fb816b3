// The sections and keys the chainer reads, for tools that look at a configuration away from the
// reader. A key the reader takes is listed here as well.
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

// The keys of a prerequisite's own section. SHA256 is the second digest a download may carry.
inline constexpr TextView kPrerequisiteKeys[] = {
    u"VerMin",          u"VerMax",
    u"Win9xVersions",   u"WinNTVersions",
    u"WinNT64Versions", u"SetupFile",
    u"OpenSite",        u"Url",
    u"ExactSize",       u"MD5",
    u"SHA256",          u"Operator",
    u"CommandLine",     u"BasicUiCommandLine",
    u"NoUiCommandLine", u"Options",
    u"RetValPropName",  u"ParentPrereq",
    u"Folder",          u"LanguageList",
};
// The location keys, in the order in which the first present one decides the kind.
inline constexpr TextView kLocationKeys[] = {u"SetupFile", u"OpenSite", u"Url"};
// The keys of one search criterion, each followed by its number (SearchType1, SearchString1, ...).
inline constexpr TextView kCriterionKeys[] = {u"SearchType", u"SearchString", u"VerMin",
                                              u"VerMax",     u"RefContent",   u"SearchCmdLine"};
inline constexpr TextView kSearchTypeKey = u"SearchType";
inline constexpr TextView kSearchStringKey = u"SearchString";

// GeneralOptions: the keys the chainer acts on, then those only the main setup uses.
inline constexpr TextView kGeneralOptionsKeys[] = {
    u"Options",      u"DownloadFolder",     u"ExtractionFolder",
    u"KeepFiles",    u"DefaultProdCode",    u"MainAppCmdLine",
    u"UpdatesUrl",   u"ProductVersion",     u"MinWIVer",
    u"MainAppURL",   u"LanguageList",       u"PackJars",
    u"AllPlatforms", u"Is64PlatformTransf", u"Langs",
    u"PackageCode",  u"ProductCode",        u"UpgradeCode",
    u"ExtUIStub",    u"SaveExtUIStub",      u"FileExtractFirst",
};
inline constexpr TextView kChainerKeys[] = {u"CleanupFiles", u"CleanupFolders", u"LogFile"};

// The words of KeepFiles; any other value keeps nothing.
inline constexpr TextView kKeepFilesWords[] = {u"complete", u"minimum", u"prereqs"};

// A numbered key as the reader writes it: base, then the number in decimal without leading zeros.
// True and *number set when key is base followed by such a number of 1 or more.
bool IsNumberedKey(TextView key, TextView base, uint32_t* number);

}  // namespace prereq
