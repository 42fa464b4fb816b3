/*
 * Warns about each line whose first non-blank character is ';' or '#', saying what the reader
 * makes of it. One pass walks lines and sections side by side, so the sections must be in line
 * order, and text must be what ini was read from or the line numbers would not match.
 */
#include "lint/line_check.h"

#include "lint/utf8.h"

namespace prereq::lint {

bool IsCommentKey(TextView key) { return !key.empty() && (key[0] == u';' || key[0] == u'#'); }

void CheckCommentLines(TextView text, const IniFile& ini, Findings& out) {
  const std::vector<IniSection>& sections = ini.Sections();
  size_t next = 0;  // the first section that starts after the current line
  ForEachIniLine(text, [&](TextView line, uint32_t number) {
    while (next < sections.size() && sections[next].Line() <= number) ++next;
    size_t lead = 0;
    while (lead < line.size() && IsIniBlank(line[lead])) ++lead;
    if (lead == line.size() || (line[lead] != u';' && line[lead] != u'#')) return;
    std::string what;
    // next is also the count of sections begun so far; 0 must be ruled out before sections[next -
    // 1] is used below.
    if (next == 0) {
      what = "it is ignored only because no section has begun";
    } else if (const IniEntry* entry = EntryOnLine(sections[next - 1], number)) {
      what = "it is read as an entry whose key is " + Quoted(entry->key);
    } else if (line.find(u'[', lead) != TextView::npos) {
      what = "it is no section line, so the entries after it still belong to [" +
             Utf8(sections[next - 1].Name()) + "]";
    } else {
      what = "it is ignored only because it holds no '='";
    }
    out.Warning(number, "comment-line",
                std::string("the format has no comments: this line starts with '") +
                    static_cast<char>(line[lead]) + "', and " + what);
  });
}

}  // namespace prereq::lint
