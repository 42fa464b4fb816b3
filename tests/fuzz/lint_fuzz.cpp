// Hostile configurations explained by the linter, taken twice: as the file's bytes, and as text
// of one byte per code unit in a UTF-16LE file with its mark (which reaches the checks of the
// sections and values). No crash, no hang; the list is the one the chainer reads, every finding
// has its line within the file, and both reports are written.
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
