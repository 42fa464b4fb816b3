#include "lint/download_check.h"

#include <set>

#include "config/config_keys.h"
#include "download/validate_download.h"
#include "lint/utf8.h"
#include "machine/folder_properties.h"
#include "machine/value_tokens.h"
#include "text/text_compare.h"

namespace prereq::lint {
namespace {

bool HasScheme(TextView url, TextView scheme) {
  return url.size() > scheme.size() && EqualIgnoringCase(url.substr(0, scheme.size()), scheme);
}

// The first reference the chainer replaces on the target machine, as written; empty for none.
// A bracketed name that is no folder property stays as written, so the URL is what it says.
std::string ResolvedReference(TextView url) {
  for (const ValuePiece& piece : SplitValue(url, PercentEscapes::AreKept)) {
    switch (piece.kind) {
      case ValuePieceKind::FolderProperty:
        if (IsFolderPropertyName(piece.text)) return "[" + Utf8(piece.text) + "]";
        break;
      case ValuePieceKind::EnvironmentVariable:
        return "%" + Utf8(piece.text) + "%";
      case ValuePieceKind::RegistryReference:
        return "!" + Utf8(piece.text) + "!";
      case ValuePieceKind::Literal:
      case ValuePieceKind::Unclosed:
        break;
    }
  }
  return {};
}

// Why the Url is not fetched; empty when it is.
std::string WhyNotFetched(TextView url) {
  const std::string reference = ResolvedReference(url);
  if (!reference.empty()) {
    return "it holds " + reference +
           ", which the chainer resolves on the target machine: the file it fetches there is "
           "not known here";
  }
  if (HasScheme(url, u"http://") || HasScheme(url, u"https://") || HasScheme(url, u"ftp://")) {
    return {};
  }
  if (HasScheme(url, u"file://")) return "a file:// Url names a file on the target machine";
  return "it has no scheme the chainer fetches (http://, https:// or ftp://)";
}

ValueCheck Given(const IniSection& section, TextView key) {
  ValueCheck check;
  if (const IniEntry* entry = IniFile::FindEntry(section, key)) {
    check.configured = Utf8(entry->value);
    check.line = entry->line;
  }
  return check;
}

Verdict Judge(bool matches) { return matches ? Verdict::Matches : Verdict::Differs; }

// Each configured value against the file that came, as the chainer's validation judges it.
void JudgeValues(const PrereqRecord& record, DownloadCheck& check) {
  const Fetched& file = check.fetched;
  if (record.exactSize != 0) {
    // The chainer compares the low 32 bits of the file's size.
    check.exactSize.verdict =
        Judge(static_cast<uint32_t>(file.size) == static_cast<uint32_t>(record.exactSize));
  }
  if (!record.md5.empty()) check.md5.verdict = Judge(Md5TextMatches(record.md5, file.md5));
  if (!record.sha256.empty()) {
    check.sha256.verdict = Judge(Sha256TextMatches(record.sha256, file.sha256));
  }
  if (!record.signedBy.empty()) {
    check.signedBy.verdict =
        file.signatureChecked ? Judge(file.signature == 0) : Verdict::NotChecked;
  }
}

bool AnyDiffers(const DownloadCheck& check) {
  for (const ValueCheck* value : {&check.exactSize, &check.md5, &check.sha256, &check.signedBy}) {
    if (value->verdict == Verdict::Differs) return true;
  }
  return false;
}

}  // namespace

std::vector<DownloadCheck> CheckDownloads(const LintReport& report, Fetcher& fetcher,
                                          FetchProgress& progress) {
  std::vector<DownloadCheck> checks;
  std::set<Text> seen;  // a name listed again is the same definition
  for (size_t i = 0; i < report.list.Count(); ++i) {
    const PrereqRecord& record = report.list.Record(i);
    if (record.kind != PrereqKind::KindUrl || !seen.insert(record.name).second) continue;
    const IniSection* section = report.ini.FindSection(record.name);
    if (section == nullptr) continue;  // never: the record was read from it
    DownloadCheck check;
    check.name = Utf8(record.name);
    check.section = section;
    check.url = Utf8(record.location);
    if (const IniEntry* url = IniFile::FindEntry(*section, kUrlKey)) check.urlLine = url->line;
    check.exactSize = Given(*section, kExactSizeKey);
    check.md5 = Given(*section, kMd5Key);
    check.sha256 = Given(*section, kSha256Key);
    check.signedBy = Given(*section, kSignedByKey);
    check.skipped = WhyNotFetched(record.location);
    if (check.skipped.empty()) {
      progress.Begin(check.url);
      check.fetched = fetcher.Fetch(check.url, record.signedBy, progress);
      if (check.fetched.complete) JudgeValues(record, check);
    }
    checks.push_back(std::move(check));
  }
  return checks;
}

bool IsError(const DownloadCheck& check) {
  return check.skipped.empty() && (!check.fetched.complete || AnyDiffers(check));
}

bool IsWarning(const DownloadCheck& check) { return !check.skipped.empty(); }

size_t CountErrors(const std::vector<DownloadCheck>& checks) {
  size_t n = 0;
  for (const DownloadCheck& check : checks) n += IsError(check) ? 1 : 0;
  return n;
}

size_t CountWarnings(const std::vector<DownloadCheck>& checks) {
  size_t n = 0;
  for (const DownloadCheck& check : checks) n += IsWarning(check) ? 1 : 0;
  return n;
}

int DownloadsExitCode(const std::vector<DownloadCheck>& checks) {
  if (CountErrors(checks) > 0) return kExitErrors;
  return CountWarnings(checks) > 0 ? kExitWarnings : kExitClean;
}

namespace {

// Per verdict, in the order of the enum: the words of the report, and the name for tools.
constexpr const char* kVerdictWords[][2] = {
    {"not given", "absent"},
    {"matches", "matches"},
    {"does not match", "differs"},
    {"not checked here", "not-checked"},
};

}  // namespace

const char* VerdictText(Verdict verdict) { return kVerdictWords[static_cast<int>(verdict)][0]; }

const char* VerdictName(Verdict verdict) { return kVerdictWords[static_cast<int>(verdict)][1]; }

}  // namespace prereq::lint
