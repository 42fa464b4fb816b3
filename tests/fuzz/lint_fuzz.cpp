// Hostile configurations explained by the linter, taken three times: as the file's bytes, as text
// of one byte per code unit in a UTF-16LE file with its mark (which reaches the checks of the
// sections and values), and as a UTF-8 source. No crash, no hang; the list is the one the chainer
// reads, every finding has its line within the file, and both reports are written.
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/prereq_list.h"
#include "fakes/fake_platform.h"
#include "fuzz/fuzz_text.h"
#include "lint/config_lint.h"
#include "lint/json_report.h"
#include "lint/text_report.h"
#include "machine/value_formatter.h"

namespace {

using prereq::fuzz::Require;
using namespace prereq::lint;

void Explain(const std::string& bytes) {
  const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
  LintReport report;
  LintConfiguration(data, bytes.size(), report);

  prereq::fake::FakePlatform world;
  prereq::ValueFormatter formatter(world.Get());
  prereq::PrereqList chainers;
  prereq::ReadPrerequisites(report.ini, chainers, formatter);
  Require(chainers.Count() == report.list.Count());

  const prereq::Text text = prereq::IniTextAfterMark(data, bytes.size());
  size_t lines = 1;
  for (size_t i = 0; i + 1 < text.size(); ++i) lines += text[i] == u'\r' && text[i + 1] == u'\n';
  for (const Finding& f : report.findings) {
    Require(f.line <= lines && !f.code.empty() && !f.message.empty());
  }
  Require(report.errors + report.warnings == report.findings.size());
  const std::string human = TextReport(report, "fuzz.ini", {});
  Require(human.size() > 1 && human.back() == '\n');
  const std::string json = JsonReport(report, "fuzz.ini", {});
  Require(json.front() == '{' && json.compare(json.size() - 2, 2, "}\n") == 0);
}

// The same bytes as a UTF-8 source: every finding within the source's lines, however they end.
void ExplainSource(const std::string& source) {
  LintReport report;
  LintUtf8Source(source, report);
  size_t lines = 1;
  for (char c : source) lines += c == '\n' || c == '\r';
  for (const Finding& f : report.findings) Require(f.line <= lines);
  Require(report.errors + report.warnings == report.findings.size());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Explain(std::string(reinterpret_cast<const char*>(data), size));
  ExplainSource(std::string(reinterpret_cast<const char*>(data), size));
  std::string file("\xFF\xFE", 2);
  for (size_t i = 0; i < size; ++i) {
    file.push_back(static_cast<char>(data[i]));
    file.push_back('\0');
  }
  Explain(file);
  return 0;
}
