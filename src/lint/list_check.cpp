/*
 * Explains where the chainer stops reading the list and what that costs, then checks names and
 * parents among the prerequisites it did read. Both checks compare the chainer's own result (list
 * and stop) with listed, which also holds the App keys past the stop. They rely on listed being
 * sorted by number without duplicates. Findings are added to out, and nothing in the input is
 * changed.
 */
#include "lint/list_check.h"

#include <unordered_map>

#include "config/config_keys.h"
#include "lint/nearest.h"
#include "lint/utf8.h"
#include "text/text_format.h"

namespace prereq::lint {
namespace {

std::string Number(uint32_t n) { return std::to_string(n); }

// What the list holds when reading stops at prerequisite number `stopped`.
std::string WhatIsRead(uint32_t stopped) {
  // The numbers below stopped have all been read, so the text follows from it alone: 151 gives
  // "App1 to App150".
  if (stopped <= 1) return "no prerequisite";
  if (stopped == 2) return "App1 only";
  if (stopped == 3) return "App1 and App2";
  return "App1 to App" + Number(stopped - 1);
}

// " ([name] at line N is not it: ...)" for a section name that is close to the one looked for.
std::string NearSection(const IniFile& ini, TextView name) {
  std::vector<Text> names;
  for (const IniSection& section : ini.Sections()) names.push_back(section.Name());
  const Text near = Nearest(name, names);
  if (near.empty()) return "";
  // near was picked from the names of these very sections, so FindSection finds it and the result
  // needs no null test.
  return " ([" + Utf8(near) + "] at line " + Number(ini.FindSection(near)->Line()) +
         " is not it: section names are exact and case-sensitive)";
}

// "App151=Name", or "App151–App200 (50 prerequisites)" for more than one.
std::string NeverRead(const std::vector<const ListedPrerequisite*>& later) {
  // later must not be empty and must be in number order. The count is given beside the range
  // because the range may have gaps: App5, App7 and App9 read "App5–App9 (3 prerequisites)".
  if (later.size() == 1) return AppText(*later[0]);
  return "App" + Number(later.front()->number) + "\u2013App" + Number(later.back()->number) + " (" +
         std::to_string(later.size()) + " prerequisites)";
}

// A finding not yet reported, so that CheckListEnd can add to the text what the problem does to
// the list.
struct Problem {
  uint32_t line;
  const char* code;
  std::string text;
};

// Why this definition does not read, said of the prerequisite itself; with the section name
// most likely meant when `hint` (a walk over every section).
Problem DefinitionProblem(const IniFile& ini, const ListedPrerequisite& p, bool hint) {
  const std::string name = Utf8(p.record.name);
  switch (p.why.reason) {
    case ListEnd::NoSection:
      return {p.app->line, "no-section",
              AppText(p) + " names no section: there is no [" + name + "]" +
                  (hint ? NearSection(ini, p.record.name) : "")};
    case ListEnd::NoLocation:
      return {p.section->Line(), "no-location",
              "[" + name + "] has none of SetupFile, OpenSite and Url"};
    default: {
      const Text type = Text(kSearchTypeKey) + UnsignedDecimal(p.why.criterion);
      return {LineOf(*p.section, type), "no-search-string",
              Utf8(type) + " in [" + name + "] has no " + Utf8(kSearchStringKey) +
                  Number(p.why.criterion)};
    }
  }
}

}  // namespace

const IniEntry* MistypedStopKey(const LintInput& in) {
  const IniSection* list = in.ini.FindSection(kListSection);
  if (list == nullptr || in.stop.reason != ListEnd::NoAppKey) return nullptr;
  // listed is sorted, so its last number is the highest. With App1, App2 and App4 the stop is 3
  // and 4 lies beyond it, a gap; with App1 and App2 alone the list just ends, and a similar key is
  // no sign of a typo.
  if (in.listed.empty() || in.listed.back().number < in.stop.number) return nullptr;  // no gap
  const std::vector<Text> missing{Text(kAppKey) + UnsignedDecimal(in.stop.number)};
  uint32_t n = 0;
  for (const IniEntry& entry : list->Entries()) {
    // Well-formed App keys are passed over: App4 differs from a missing App3 by one character but
    // is an entry in its own right.
    if (IsNumberedKey(entry.key, kAppKey, &n)) continue;
    if (!Nearest(entry.key, missing).empty()) return &entry;
  }
  return nullptr;
}

void CheckListEnd(const LintInput& in, Findings& out) {
  if (in.stop.reason == ListEnd::NoListSection) {
    out.Error(0, "no-list",
              "there is no [" + Utf8(kListSection) + "] section" +
                  NearSection(in.ini, kListSection) + ": the chainer reads no prerequisite");
    return;
  }
  const uint32_t stopped = in.stop.number;
  std::vector<const ListedPrerequisite*> later;
  const ListedPrerequisite* at = nullptr;
  const ListedPrerequisite* last = nullptr;  // the last one read
  for (const ListedPrerequisite& p : in.listed) {
    if (p.number == stopped) at = &p;
    // Stays null only when the stop is at App1, since the chainer reads the numbers one after
    // another.
    if (p.number + 1 == stopped) last = &p;
    if (p.number > stopped) later.push_back(&p);
  }
  if (in.stop.reason == ListEnd::NoAppKey) {
    if (later.empty()) return;  // the list simply ends
    std::string message = NeverRead(later) + (later.size() == 1 ? " is" : " are") + " never read: ";
    if (last == nullptr) {
      message += "there is no App1, so the list is empty";
    } else {
      message += "the list ends at the gap after App" + Number(last->number) + " (line " +
                 Number(last->app->line) + ")";
    }
    if (const IniEntry* typo = MistypedStopKey(in)) {
      message += "; line " + Number(typo->line) + " has " + Utf8(typo->key) + ", not App" +
                 Number(stopped);
    }
    out.Error(later[0]->app->line, "app-gap", std::move(message));
  } else if (at != nullptr) {
    // The App key is there but its definition does not read. The finding is put on the line to be
    // mended, which may be in the section and not in the list.
    const Problem problem = DefinitionProblem(in.ini, *at, true);
    out.Error(problem.line, problem.code,
              problem.text + ": the chainer stops at " + AppText(*at) + ", reads " +
                  WhatIsRead(stopped) + " and drops it" +
                  (later.empty() ? "" : " and " + NeverRead(later)));
  }
  // A later definition that does not read would stop the list as well, once the first is mended.
  for (const ListedPrerequisite* p : later) {
    // No hint for these: looking for a similar name walks all sections, which would be repeated
    // for each broken definition.
    if (p->readable) continue;
    const Problem problem = DefinitionProblem(in.ini, *p, false);
    out.Error(problem.line, problem.code, problem.text + ": it would end the list here as well");
  }
}

void CheckNames(const LintInput& in, Findings& out) {
  // Record i of the list is App i+1 and also listed[i]: the chainer reads from App1 without a gap,
  // and listed is sorted with each number once. The indexing below depends on this.
  const size_t count = in.list.Count();
  // The first record of each name: the one a parent reference reaches.
  std::unordered_map<Text, size_t> first;
  for (size_t i = 0; i < count; ++i) {
    const PrereqRecord& record = in.list.Record(i);
    // emplace leaves an existing entry alone, so a repeated name keeps the index of its first
    // record.
    const auto [it, inserted] = first.emplace(record.name, i);
    if (!inserted) {
      out.Warning(in.listed[i].app->line, "listed-twice",
                  AppText(in.listed[i]) + " lists " + Quoted(record.name) + " a second time (App" +
                      Number(static_cast<uint32_t>(it->second + 1)) + " at line " +
                      Number(in.listed[it->second].app->line) +
                      "): the chainer takes it as one more prerequisite of the same definition");
    }
  }
  std::vector<Text> names;
  for (const auto& entry : first) names.push_back(entry.first);

  std::vector<size_t> parent(count, count);  // count: no parent in the list
  for (size_t i = 0; i < count; ++i) {
    const Text& wanted = in.list.Record(i).parentPrereq;
    if (wanted.empty()) continue;
    const auto found = first.find(wanted);
    if (found != first.end()) {
      parent[i] = found->second;
      continue;
    }
    const uint32_t line = LineOf(*in.listed[i].section, u"ParentPrereq");
    std::string why = "names no prerequisite of the list";
    for (const ListedPrerequisite& dropped : in.listed) {
      // Numbers above count were not read, so a parent found there exists in the file but is lost
      // to the chainer; that is a better reason than a missing name.
      if (dropped.number > count && dropped.app->value == wanted) {
        why = "names " + AppText(dropped) + ", which the chainer never reads";
        break;
      }
    }
    const Text near = Nearest(wanted, names);
    if (!near.empty()) why += " (did you mean " + Quoted(near) + "?)";
    out.Warning(line, "parent-missing",
                "ParentPrereq=" + Utf8(wanted) + " " + why + ": no parent is selected with " +
                    Quoted(in.list.Record(i).name));
  }

  // Each walk up the parents ends at a record without one, at a record already seen, or at a
  // record of its own walk: a cycle, reported once.
  enum : char { kUnseen, kOnWalk, kDone };
  std::vector<char> seen(count, kUnseen);
  for (size_t start = 0; start < count; ++start) {
    std::vector<size_t> walk;
    size_t i = start;
    while (i < count && seen[i] == kUnseen) {
      seen[i] = kOnWalk;
      walk.push_back(i);
      i = parent[i];
    }
    // Stopping on a record of this same walk means a cycle. With A -> B -> C -> B the walk is A,
    // B, C and i is B, so from becomes 1 and the text reads B -> C -> B, leaving out A, which only
    // leads in. A record that is its own parent gives a cycle of one.
    if (i < count && seen[i] == kOnWalk) {
      size_t from = 0;
      while (walk[from] != i) ++from;
      std::string cycle;
      // The warning goes to the member that comes first in the list, wherever the walk entered the
      // cycle.
      size_t lowest = i;
      for (size_t k = from; k < walk.size(); ++k) {
        cycle += Quoted(in.list.Record(walk[k]).name) + " -> ";
        if (walk[k] < lowest) lowest = walk[k];
      }
      cycle += Quoted(in.list.Record(i).name);
      out.Warning(
          LineOf(*in.listed[lowest].section, u"ParentPrereq"), "parent-cycle",
          "the parents go round in a cycle: " + cycle +
              " (each ParentPrereq names the next); selecting one also selects the others that "
              "still need work");
    }
    // Marked only after the test above, so a later walk that runs into these records ends quietly,
    // and the cycle is not reported again.
    for (size_t k : walk) seen[k] = kDone;
  }
}

}  // namespace prereq::lint
