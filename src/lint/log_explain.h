// A chainer log explained in plain words: each run's outcome and result code, and for each line
// that tells of a failure the code behind it, what it means and what to change.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lint/log_reading.h"

namespace prereq::lint {

struct ExplainedFailure {
  uint32_t line = 0;
  std::string entry;         // the log's message
  std::string prerequisite;  // the download's prerequisite or the launched path, when logged
  bool hasCode = false;      // the line holds a code, as a number or as the system's text
  uint32_t code = 0;
  std::string codeName;  // ERROR_FILE_NOT_FOUND, TransferNotFound, ...; empty when unknown
  std::string meaning;
  std::string row;  // the symptom of the fitting troubleshooting row; empty when none fits
  std::string fix;
};

struct ExplainedRun {
  uint32_t line = 0;
  bool ended = false;
  std::string outcome;
  std::string resultCode;  // "0", "1", "-1", "0 or 1", or "none" for a run that did not end
  std::vector<ExplainedFailure> failures;
};

// The running system's own message for a code, to recognise a text logged in its language;
// false when it has none (or the build has no system to ask).
class SystemTexts {
 public:
  virtual ~SystemTexts() = default;
  virtual bool TextOf(uint32_t code, std::string* utf8) = 0;
};

std::vector<ExplainedRun> ExplainLog(const std::vector<LogRun>& runs, SystemTexts* system);

// The explanation for people, and as one JSON document; both end with a line break.
std::string ExplainedLogText(const std::vector<ExplainedRun>& runs, const std::string& file);
std::string ExplainedLogJson(const std::vector<ExplainedRun>& runs, const std::string& file);

// 0 when no run tells of a failure, 1 when one does, 2 when the file holds no run of a log.
int ExplainedLogExitCode(const std::vector<ExplainedRun>& runs);

}  // namespace prereq::lint
