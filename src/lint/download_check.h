// --check-downloads: every Url of the list fetched, and what came held against the configured
// ExactSize, MD5, SHA256 and SignedBy, each judged as the chainer judges a download.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/ini_file.h"
#include "lint/config_lint.h"
#include "lint/fetcher.h"

namespace prereq::lint {

enum class Verdict {
  NotGiven,    // the key is absent (or ExactSize 0): the chainer does not check it
  Matches,     // the chainer accepts the file on it
  Differs,     // the chainer rejects the file
  NotChecked,  // given, but this build cannot tell (SignedBy where no signature is checked)
};

struct ValueCheck {
  Verdict verdict = Verdict::NotGiven;
  std::string configured;  // the value as written, UTF-8
  uint32_t line = 0;       // of its entry; 0 when absent
};

struct DownloadCheck {
  std::string name;                     // of the prerequisite, UTF-8
  const IniSection* section = nullptr;  // the first section of that name, which the chainer reads
  uint32_t urlLine = 0;
  std::string url;      // as written
  std::string skipped;  // not empty: not fetched, and why
  Fetched fetched;
  ValueCheck exactSize, md5, sha256, signedBy;
};

// The prerequisites of kind Url that the chainer reads, once per section, in list order: each
// fetched unless its Url is resolved on the target machine only or has no scheme the chainer
// fetches.
std::vector<DownloadCheck> CheckDownloads(const LintReport& report, Fetcher& fetcher,
                                          FetchProgress& progress);

// A failed fetch, or a value the file does not match, is an error; a Url not fetched is a
// warning.
bool IsError(const DownloadCheck& check);
bool IsWarning(const DownloadCheck& check);
size_t CountErrors(const std::vector<DownloadCheck>& checks);
size_t CountWarnings(const std::vector<DownloadCheck>& checks);
// 0 clean, 1 warnings only, 2 errors: as the lint's.
int DownloadsExitCode(const std::vector<DownloadCheck>& checks);

// "matches", "does not match", "not given", "not checked here".
const char* VerdictText(Verdict verdict);
// "matches", "differs", "absent", "not-checked": for tools.
const char* VerdictName(Verdict verdict);

}  // namespace prereq::lint
