// Explains a configuration without a target machine: the prerequisite list exactly as the chainer
// reads it, and every problem that can be seen in the file, each with its line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/general_options.h"
#include "config/ini_file.h"
#include "config/prereq_list.h"
#include "lint/finding.h"
#include "lint/listed_prerequisites.h"

namespace prereq::lint {

struct LintReport {
  IniFile ini;
  PrereqList list;  // Url and OpenSite locations as written: the machine resolves them
  ListStop stop;
  ChainerSection chainer;
  std::vector<ListedPrerequisite> listed;  // every App key, also those never read
  std::vector<Finding> findings;           // by line
  size_t errors = 0;
  size_t warnings = 0;
  size_t ignored = 0;  // warnings left out on request

  LintReport() = default;
  LintReport(const LintReport&) = delete;  // listed points into ini
  LintReport& operator=(const LintReport&) = delete;
};

// The whole file's bytes; reads them as the chainer reads its configuration.
void LintConfiguration(const uint8_t* bytes, size_t size, LintReport& report);

// A UTF-8 source, read as the file that --convert makes of it, with the same line numbers.
void LintUtf8Source(const std::string& source, LintReport& report);

// Leaves out the warnings of these codes (errors stay: the chainer still does not do what the
// file asks).
void IgnoreWarnings(const std::vector<std::string>& codes, LintReport& report);

// 0 clean, 1 warnings only, 2 errors.
int ExitCode(const LintReport& report);
constexpr int kExitClean = 0;
constexpr int kExitWarnings = 1;
constexpr int kExitErrors = 2;

}  // namespace prereq::lint
