// Hostile logs explained by prereq-lint --explain-log, taken as the file's bytes and as text of
// one byte per code unit in a UTF-16LE file with its mark. No crash, no hang; every failure lies
// on a line of the file, and both reports are written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz/fuzz_text.h"
#include "lint/log_explain.h"

namespace {

using prereq::fuzz::Require;
using namespace prereq::lint;

void Explain(const std::string& bytes) {
  const std::vector<ExplainedRun> runs = ExplainLog(ReadLogRuns(bytes), nullptr);
  for (const ExplainedRun& run : runs) {
    Require(!run.outcome.empty() && !run.resultCode.empty());
    for (const ExplainedFailure& f : run.failures) {
      Require(f.line >= 1 && f.line <= bytes.size() + 1 && !f.meaning.empty() && !f.fix.empty());
    }
  }
  const std::string text = ExplainedLogText(runs, "fuzz.log");
  Require(!text.empty() && text.back() == '\n');
  const std::string json = ExplainedLogJson(runs, "fuzz.log");
  Require(json.front() == '{' && json.compare(json.size() - 2, 2, "}\n") == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Explain(std::string(reinterpret_cast<const char*>(data), size));
  std::string file("\xFF\xFE", 2);
  for (size_t i = 0; i < size; ++i) {
    file.push_back(static_cast<char>(data[i]));
    file.push_back('\0');
  }
  Explain(file);
  return 0;
}
