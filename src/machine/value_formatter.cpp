#include "machine/value_formatter.h"

#include "base/registry_text.h"

namespace prereq {
namespace {

constexpr TextView kOpenings = u"[%!";
constexpr TextView kClosings = u"]%!";

// Where the search for the closing character starts, counted from the opening one. A registry
// reference skips the character after its '!', so "!!" never closes it.
constexpr size_t kClosingSearchOffset[] = {0, 1, 2};

}  // namespace

Text ValueFormatter::FormatValue(TextView text) {
  Text result;
  size_t copy = 0;
  for (;;) {
    const size_t open = text.find_first_of(kOpenings, copy);
    if (open == TextView::npos) {
      result.append(text.substr(copy));
      return result;
    }
    result.append(text.substr(copy, open - copy));
    const size_t kind = kOpenings.find(text[open]);
    const size_t close = text.find(kClosings[kind], open + kClosingSearchOffset[kind]);
    if (close == TextView::npos) {
      result.append(text.substr(open));
      return result;
    }
    result.append(Replacement(text[open], text.substr(open + 1, close - open - 1)));
    copy = close + 1;
  }
}

Text ValueFormatter::Replacement(char16_t opening, TextView name) {
  if (opening == u'%') return EnvironmentValue(name);
  if (opening == u'!') return ReadRegistryReference(platform_.registry, name);
  Text value;
  if (ResolveFolderProperty(name, &value)) return value;
  return u"[" + Text(name) + u"]";
}

Text ValueFormatter::EnvironmentValue(TextView name) {
  // "%%" names the empty variable, which is never set.
  Text value;
  if (name.empty() || !platform_.environment.Variable(name, &value)) return Text();
  return value;
}

}  // namespace prereq
