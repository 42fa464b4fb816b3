#include "lint/json_report.h"

#include "lint/describe.h"
#include "lint/json_writer.h"
#include "lint/search_types.h"
#include "platform/types.h"

namespace prereq::lint {
namespace {

void WriteCriterion(JsonWriter& json, const SearchCriterion& c) {
  const char* name = SearchTypeName(c.type);
  json.BeginObject().Key("type").Number(c.type).Key("typeName");
  if (name != nullptr) {
    json.String(std::string(name));
  } else {
    json.Null();
  }
  json.Key("searchString").String(c.searchString).Key("verMin").String(c.verMin);
  json.Key("verMax").String(c.verMax).Key("refContent").String(c.refContent);
  json.Key("searchCmdLine").String(c.searchCmdLine).EndObject();
}

void WriteRecord(JsonWriter& json, const LintReport& report, size_t i) {
  const PrereqRecord& r = report.list.Record(i);
  const ListedPrerequisite& listed = report.listed[i];
  json.BeginObject();
  json.Key("number").Number(listed.number).Key("name").String(r.name);
  json.Key("line").Number(listed.app->line).Key("sectionLine").Number(listed.section->Line());
  json.Key("kind").String(std::string(KindKey(r.kind))).Key("location").String(r.location);
  json.Key("commandLine").String(r.commandLine);
  json.Key("basicUiCommandLine").String(r.basicUiCommandLine);
  json.Key("noUiCommandLine").String(r.noUiCommandLine);
  json.Key("options").String(r.options);
  json.Key("mandatory").Bool(r.HasOption(kMandatoryLetter));
  json.Key("reboot").Bool(r.HasOption(kRebootLetter));
  json.Key("skipDetection").Bool(r.skipDetection);
  json.Key("use64BitView").Bool(r.HasOption(kUse64BitViewLetter));
  json.Key("md5").String(r.md5).Key("sha256").String(r.sha256).Key("signedBy").String(r.signedBy);
  json.Key("exactSize").Number(r.exactSize);
  json.Key("folder").String(r.folder).Key("retValPropName").String(r.retValPropName);
  json.Key("parentPrereq").String(r.parentPrereq).Key("operator").Number(r.op);
  json.Key("win9xVersions").String(r.win9xVersions);
  json.Key("winNTVersions").String(r.winNtVersions);
  json.Key("winNT64Versions").String(r.winNt64Versions);
  json.Key("languageList").String(r.languageList);
  json.Key("criteria").BeginArray();
  for (const SearchCriterion& c : r.criteria) WriteCriterion(json, c);
  json.EndArray().EndObject();
}

void WriteDetection(JsonWriter& json, const Detection& d) {
  json.BeginObject().Key("osName").String(d.osName).Key("osKind").Number(d.osKind);
  json.Key("language").String(d.language).Key("prerequisites").BeginArray();
  for (size_t i = 0; i < d.list.Count(); ++i) {
    const PrereqRecord& r = d.list.Record(i);
    const SearchDecision& decision = d.decisions[i];
    json.BeginObject().Key("name").String(r.name);
    json.Key("state").String(std::string(StateName(r.state)));
    json.Key("stateCode").Number(static_cast<int32_t>(r.state));
    json.Key("stateText").String(std::string(StateWords(r.state)));
    const SetupPlace& place = d.places[i];
    json.Key("setupPath").String(place.path).Key("setupThere").Bool(place.there);
    if (place.signatureChecked) {
      json.Key("passesSignedBy").Bool(place.signature == 0);
      json.Key("signatureResult").Number(static_cast<int64_t>(place.signature));
      json.Key("signer").String(place.signer);
    }
    json.Key("decision").String(DecisionText(r, decision)).Key("criteria").BeginArray();
    for (size_t k = 0; k < decision.evaluated.size(); ++k) {
      const CriterionResult& result = decision.evaluated[k];
      json.BeginObject().Key("number").Number(static_cast<int64_t>(k + 1));
      json.Key("met").Bool(result.met).Key("found").BeginArray();
      for (const Text& found : result.found) json.String(found);
      json.EndArray().Key("valueText").String(result.valueText);
      json.Key("why").String(k < d.why[i].size() ? d.why[i][k] : std::string()).EndObject();
    }
    json.EndArray().EndObject();
  }
  json.EndArray().EndObject();
}

// The mode, the list as the chainer reads it and the search on this machine.
void WriteConfiguration(JsonWriter& json, const LintReport& report, const Detection* detection) {
  const GeneralOptions& options = report.list.Options();
  json.Key("mode").String(std::string(RunMode(options)));
  json.Key("generalOptions").BeginObject().Key("options").String(options.options);
  json.Key("downloadFolder").String(options.downloadFolder);
  json.Key("extractionFolder").String(options.extractionFolder);
  json.Key("keepFiles").Number(options.keepFiles);
  json.Key("defaultProdCode").String(options.defaultProdCode).EndObject();
  json.Key("chainerSection").BeginObject().Key("present").Bool(report.chainer.present);
  json.Key("logFile").String(report.chainer.logFile);
  json.Key("cleanupFiles").String(report.chainer.cleanupFiles);
  json.Key("cleanupFolders").String(report.chainer.cleanupFolders).EndObject();
  json.Key("prerequisites").BeginArray();
  for (size_t i = 0; i < report.list.Count(); ++i) WriteRecord(json, report, i);
  json.EndArray();
  if (detection != nullptr) {
    json.Key("detection");
    WriteDetection(json, *detection);
  }
}

}  // namespace

const char* const kToolVersion = PREREQ_VERSION;

void WriteToolMembers(JsonWriter& json, const std::string& fileName) {
  json.Key("tool")
      .String(std::string("prereq-lint"))
      .Key("version")
      .String(std::string(kToolVersion));
  json.Key("schema").Number(kJsonSchema).Key("file").String(fileName);
}

void WriteFindings(JsonWriter& json, const std::vector<Finding>& findings) {
  json.Key("findings").BeginArray();
  for (const Finding& f : findings) {
    json.BeginObject().Key("line").Number(f.line);
    json.Key("severity").String(std::string(SeverityName(f.severity)));
    json.Key("code").String(f.code).Key("section").String(f.section).Key("key").String(f.key);
    json.Key("message").String(f.message).EndObject();
  }
  json.EndArray();
}

std::string JsonReport(const LintReport& report, const std::string& fileName,
                       const ReportParts& parts) {
  JsonWriter json;
  json.BeginObject();
  WriteToolMembers(json, fileName);
  if (!parts.quiet) WriteConfiguration(json, report, parts.detection);
  WriteFindings(json, report.findings);
  json.Key("errors").Number(static_cast<int64_t>(report.errors));
  json.Key("warnings").Number(static_cast<int64_t>(report.warnings));
  json.Key("ignored").Number(static_cast<int64_t>(report.ignored));
  json.Key("exitCode").Number(ExitCode(report)).EndObject();
  return json.Take();
}

}  // namespace prereq::lint
