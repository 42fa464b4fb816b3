/*
 * Writes the digests and sizes of fetched files into the text of the source. PinSource tests each
 * check with Blocker first; a check without a blocker goes to PinCheck, which records its changes
 * in one SourceEdits shared by all checks and its sentences in the notes. The text is put together
 * once, at the end, and only when no check is blocked. Until then line numbers refer to the source
 * as it came in, so an added line never shifts a later edit.
 */
#include "lint/pin.h"

#include <cstdint>
#include <map>

namespace prereq::lint {
namespace {

// The largest ExactSize the chainer reads as written.
constexpr uint64_t kLargestExactSize = 0x7FFFFFFF;

// One line of the source: its text, and the line break after it (empty for a last line without).
struct SourceLine {
  // Byte offsets into the source: the text is [begin, textEnd), its break [textEnd, end).
  size_t begin = 0;
  size_t textEnd = 0;
  size_t end = 0;
};

// CR LF, LF and a lone CR each end a line, as --convert reads the source.
std::vector<SourceLine> SplitLines(std::string_view source) {
  std::vector<SourceLine> lines;
  size_t begin = 0;
  // The index runs one past the last byte so that a last line without a break is closed as well.
  for (size_t i = 0; i <= source.size(); ++i) {
    if (i == source.size()) {
      // A source that ends in a break gets no empty line after it: "a\n" is one line.
      if (begin < source.size()) lines.push_back({begin, i, i});
      break;
    }
    if (source[i] != '\r' && source[i] != '\n') continue;
    const size_t end =
        source[i] == '\r' && i + 1 < source.size() && source[i + 1] == '\n' ? i + 2 : i + 1;
    lines.push_back({begin, i, end});
    begin = end;
    // The loop's own increment then lands on the next line's first byte. For "a\r\nb" the break is
    // found at 1, end is 3 and the scan goes on at 3, so the LF is not taken for a second break.
    i = end - 1;
  }
  return lines;
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The line with its value replaced: what stands up to the '=' and the blanks after it, and the
// blanks after the value, stay.
std::string WithValue(std::string_view text, const std::string& value) {
  // The line must hold a '='. The first one counts, so a value may contain others.
  const size_t equals = text.find('=');
  size_t valueBegin = equals + 1;
  while (valueBegin < text.size() && IsBlank(text[valueBegin])) ++valueBegin;
  // Stopping at valueBegin matters for a value of blanks only: the new value then goes after them.
  // "MD5 = ab " with the value "cd" becomes "MD5 = cd ".
  size_t valueEnd = text.size();
  while (valueEnd > valueBegin && IsBlank(text[valueEnd - 1])) --valueEnd;
  return std::string(text.substr(0, valueBegin)) + value + std::string(text.substr(valueEnd));
}

// Collects edits by line number, counted from 1, and applies them in Result. It keeps a view of
// the source, not a copy, so the source must outlive it.
class SourceEdits {
 public:
  explicit SourceEdits(std::string_view source) : source_(source), lines_(SplitLines(source)) {}

  bool HasLine(uint32_t line) const { return line >= 1 && line <= lines_.size(); }
  void Replace(uint32_t line, const std::string& value) {
    const SourceLine& at = lines_[line - 1];
    replaced_[line] = WithValue(source_.substr(at.begin, at.textEnd - at.begin), value);
  }
  // Texts for the same line come out in the order of the calls, so SHA256 stands above ExactSize.
  void InsertAfter(uint32_t line, const std::string& text) { inserted_[line].push_back(text); }

  std::string Result() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
      const uint32_t number = static_cast<uint32_t>(i + 1);
      const SourceLine& at = lines_[i];
      const auto replaced = replaced_.find(number);
      out += replaced != replaced_.end()
                 ? replaced->second
                 : std::string(source_.substr(at.begin, at.textEnd - at.begin));
      const auto inserted = inserted_.find(number);
      if (inserted != inserted_.end()) {
        // The break goes before each added text and the line's own break follows the last one. A
        // source that ended without a break therefore still does.
        for (const std::string& text : inserted->second) out += BreakOf(at) + text;
      }
      out += source_.substr(at.textEnd, at.end - at.textEnd);
    }
    return out;
  }

 private:
  // The line's own break; for a last line without one, the source's first, else CR LF.
  std::string BreakOf(const SourceLine& line) const {
    if (line.end > line.textEnd)
      return std::string(source_.substr(line.textEnd, line.end - line.textEnd));
    for (const SourceLine& other : lines_) {
      if (other.end > other.textEnd) {
        return std::string(source_.substr(other.textEnd, other.end - other.textEnd));
      }
    }
    return "\r\n";
  }

  std::string_view source_;
  std::vector<SourceLine> lines_;
  std::map<uint32_t, std::string> replaced_;
  std::map<uint32_t, std::vector<std::string>> inserted_;
};

// Gives the first reason that applies, or an empty string. A fetch that failed is ruled out first,
// so the later tests look at a complete file.
std::string Blocker(const DownloadCheck& check) {
  const Fetched& file = check.fetched;
  if (!file.complete) return "the file did not come: " + file.failure;
  if (file.size == 0) return "the server sent an empty file, which no digest accepts";
  // Only Differs blocks; a signature that was not checked lets the pin go on, and PinCheck adds a
  // note.
  if (check.signedBy.verdict == Verdict::Differs) {
    return "the file does not pass its SignedBy (" + file.signatureText +
           "): the chainer would reject it whatever its digest";
  }
  // The size alone does not block: a file of 2147483648 bytes, one past the limit, with no
  // ExactSize given is pinned by its SHA256 alone.
  if (file.size > kLargestExactSize && check.exactSize.verdict == Verdict::Differs) {
    return "the file has " + std::to_string(file.size) +
           " bytes, more than an ExactSize can say, and the ExactSize given does not match it";
  }
  return {};
}

// The key's value on its line, or a new line after the Url; nothing when it already matches.
void PinValue(SourceEdits& edits, const DownloadCheck& check, const char* key,
              const ValueCheck& given, const std::string& value, std::vector<std::string>& notes) {
  const std::string k = key;
  if (given.verdict == Verdict::Matches) {
    notes.push_back(k + " on line " + std::to_string(given.line) + " already matches: kept");
  } else if (given.line != 0 && edits.HasLine(given.line)) {
    edits.Replace(given.line, value);
    notes.push_back(k + " on line " + std::to_string(given.line) + " set to " + value +
                    (given.configured.empty() ? "" : " (was " + given.configured + ")"));
  } else {
    edits.InsertAfter(check.urlLine, k + "=" + value);
    notes.push_back(k + "=" + value + " added after the Url (line " +
                    std::to_string(check.urlLine) + ")");
  }
}

void PinCheck(SourceEdits& edits, const DownloadCheck& check, std::vector<std::string>& notes) {
  if (!check.skipped.empty()) {
    notes.push_back("not pinned, its section left as it is: " + check.skipped);
    return;
  }
  const Fetched& file = check.fetched;
  PinValue(edits, check, "SHA256", check.sha256, file.sha256, notes);
  if (file.size <= kLargestExactSize) {
    PinValue(edits, check, "ExactSize", check.exactSize, std::to_string(file.size), notes);
  } else {
    notes.push_back("ExactSize not written: the file has " + std::to_string(file.size) +
                    " bytes, more than an ExactSize can say");
  }
  switch (check.md5.verdict) {
    case Verdict::Differs:
      if (!edits.HasLine(check.md5.line)) break;  // never: the value was read from that line
      edits.Replace(check.md5.line, file.md5);
      notes.push_back("MD5 on line " + std::to_string(check.md5.line) + " set to " + file.md5 +
                      " (was " + check.md5.configured +
                      "): the chainer checks it too and would reject the file on the old one");
      break;
    case Verdict::Matches:
      notes.push_back("MD5 on line " + std::to_string(check.md5.line) + " matches: kept");
      break;
    case Verdict::NotGiven:
    case Verdict::NotChecked:
      break;
  }
  if (check.signedBy.verdict == Verdict::NotChecked) {
    notes.push_back("SignedBy kept: its signature is not checked by this build");
  }
}

}  // namespace

// There is one string per check even when nothing is blocked, so the texts are tested and not the
// vector's size.
bool PinOutcome::Blocked() const {
  for (const std::string& blocker : blockers) {
    if (!blocker.empty()) return true;
  }
  return false;
}

PinOutcome PinSource(std::string_view source, const std::vector<DownloadCheck>& checks) {
  PinOutcome out;
  SourceEdits edits(source);
  for (const DownloadCheck& check : checks) {
    // A skipped check was not fetched, so it is kept from Blocker, which would report a failed
    // download; PinCheck then only notes why it was skipped.
    out.blockers.push_back(check.skipped.empty() ? Blocker(check) : std::string());
    // Added for blocked checks too, with no sentences, so that notes and blockers keep the index
    // of their check.
    out.notes.emplace_back();
    if (out.blockers.back().empty()) PinCheck(edits, check, out.notes.back());
  }
  if (!out.Blocked()) out.source = edits.Result();
  return out;
}

}  // namespace prereq::lint
