#include "lint/lint_command.h"

#include "lint/json_report.h"
#include "lint/json_writer.h"
#include "lint/text_report.h"

namespace prereq::lint {

LintArguments ParseLintArguments(const std::vector<std::string>& args) {
  LintArguments out;
  bool optionsEnd = false;
  for (const std::string& arg : args) {
    if (!optionsEnd && arg == "--") {
      optionsEnd = true;
    } else if (!optionsEnd && arg == "--json") {
      out.json = true;
    } else if (!optionsEnd && arg == "--detect") {
      out.detect = true;
    } else if (!optionsEnd && (arg == "--help" || arg == "-h")) {
      out.help = true;
    } else if (!optionsEnd && arg.size() > 1 && arg[0] == '-') {
      out.error = "unknown option " + arg;
    } else if (out.path.empty()) {
      out.path = arg;
    } else {
      out.error = "one configuration at a time";
    }
  }
  if (out.error.empty() && out.path.empty() && !out.help) out.error = "no configuration given";
  return out;
}

std::string LintUsage(bool detectAvailable) {
  std::string usage =
      "usage: prereq-lint [--json] [--detect] CONFIG\n"
      "Shows how the chainer reads the configuration CONFIG (UTF-16LE, as the main setup writes\n"
      "it beside prereq.exe) and explains every problem it can see, each with its line.\n"
      "  --json    one JSON document for tools instead of the report for people\n"
      "  --detect  also run the search on this machine and show each prerequisite's state and\n"
      "            what decided it; nothing is downloaded or installed\n";
  if (!detectAvailable) usage += "            (prereq-lint.exe on Windows only)\n";
  usage += "Exit code: 0 clean, 1 warnings, 2 errors (or a file that cannot be read).\n";
  return usage;
}

std::string LintOutput(const LintArguments& args, const LintReport& report,
                       const Detection* detection) {
  return args.json ? JsonReport(report, args.path, detection)
                   : TextReport(report, args.path, detection);
}

std::string UnreadableOutput(const LintArguments& args) {
  const Finding finding{Severity::Error, 0, "unreadable", "cannot read the file"};
  if (!args.json) return FindingLine(args.path, finding) + "\n";
  JsonWriter json;
  json.BeginObject().Key("file").String(args.path);
  WriteFindings(json, {finding});
  json.Key("errors").Number(1).Key("warnings").Number(0);
  json.Key("exitCode").Number(kExitErrors).EndObject();
  return json.Take();
}

}  // namespace prereq::lint
