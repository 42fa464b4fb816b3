/*
 * Splits, joins and classifies Windows path text one backslash at a time, leaving letter case and
 * spelling unresolved. SplitPath takes the root off first and then cuts the rest into components;
 * NormalizePath trims those components and joins them again. The prefix tests are shared, so what
 * counts as a long path or a share is decided in one place for splitting, stripping and the shell
 * form. File names have their own checks, which work on a bare name.
 */
#include "base/paths.h"

namespace prereq {
namespace {

constexpr TextView kLongPathPrefix = u"\\\\?\\";
constexpr TextView kLongUncPrefix = u"\\\\?\\UNC\\";
constexpr TextView kForbiddenInFileNames = u"<>:\"/\\|?*";

bool StartsWithTwoBackslashes(TextView path) {
  return path.size() >= 2 && path[0] == u'\\' && path[1] == u'\\';
}

// Removes the trailing run of blanks and dots, which Windows ignores in a file name.
TextView WithoutTrailingBlanksAndDots(TextView component) {
  size_t end = component.size();
  while (end > 0 && (component[end - 1] == u' ' || component[end - 1] == u'.')) --end;
  return component.substr(0, end);
}

}  // namespace

Text ShellFormOfPath(TextView path) {
  // The longer prefix has to be tested first, because it also begins with the shorter one:
  // stripping only that would turn "\\?\UNC\srv\share" into "UNC\srv\share" instead of
  // "\\srv\share".
  if (path.substr(0, kLongUncPrefix.size()) == kLongUncPrefix) {
    return u"\\\\" + Text(path.substr(kLongUncPrefix.size()));
  }
  return Text(StripLongPathPrefix(path));
}

Text EnsureTrailingBackslash(TextView path) {
  Text result(path);
  if (!result.empty() && result.back() != u'\\') result.push_back(u'\\');
  return result;
}

// Each call drops one level, so a caller can climb by feeding the result back: "C:\a\b", "C:\a",
// "C:", then empty. A drive comes back without its backslash.
Text FolderOfPath(TextView path) {
  size_t slash = path.rfind(u'\\');
  if (slash == TextView::npos) return Text();
  return Text(path.substr(0, slash));
}

Text TempFolderPath(Files& files) { return EnsureTrailingBackslash(files.TempPath()); }

bool HasLongPathPrefix(TextView path) { return path.substr(0, 4) == kLongPathPrefix; }

TextView StripLongPathPrefix(TextView path) {
  return HasLongPathPrefix(path) ? path.substr(kLongPathPrefix.size()) : path;
}

bool IsUncPath(TextView path) {
  return path.size() > 2 && StartsWithTwoBackslashes(path) && path[2] != u'?';
}

bool IsAbsolutePath(TextView path) {
  return path.size() >= 2 && (StartsWithTwoBackslashes(path) || path[1] == u':');
}

std::vector<Text> SplitPath(TextView path) {
  const bool prefixed = HasLongPathPrefix(path);
  TextView rest = StripLongPathPrefix(path);
  // For a share the search starts behind the two leading backslashes, so "\\srv\share\a" splits
  // into "\\srv", "share" and "a" rather than beginning with empty components.
  const size_t firstEnd = rest.find(u'\\', IsUncPath(rest) ? 2 : 0);

  std::vector<Text> components;
  Text first = prefixed ? Text(kLongPathPrefix) : Text();
  first.append(rest.substr(0, firstEnd));
  if (!first.empty()) components.push_back(first);
  // Without this return, npos + 1 would wrap to 0 and the first component would be split off a
  // second time.
  if (firstEnd == TextView::npos) return components;

  rest.remove_prefix(firstEnd + 1);
  while (!rest.empty()) {
    const size_t slash = rest.find(u'\\');
    components.emplace_back(rest.substr(0, slash));
    if (slash == TextView::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return components;
}

Text NormalizePath(TextView path) {
  Text result;
  bool first = true;
  for (const Text& component : SplitPath(path)) {
    // EnsureTrailingBackslash adds nothing to a result that already ends in a backslash, so the
    // empty component of "C:\a\\b" vanishes and the result is "C:\a\b". After "[DIR]" no separator
    // is added: "[DIR]\x" becomes "[DIR]x".
    if (!first && (result.empty() || result.back() != u']')) {
      result = EnsureTrailingBackslash(result);
    }
    result.append(WithoutTrailingBlanksAndDots(component));
    first = false;
  }
  return result;
}

bool IsForbiddenInFileName(char16_t c) { return kForbiddenInFileNames.find(c) != TextView::npos; }

bool IsReservedDeviceName(TextView name) {
  // Cuts at the first dot, not the last, so "nul.tar.gz" is tested as "nul"; without a dot the
  // whole name is taken.
  TextView base = name.substr(0, name.find(u'.'));
  while (!base.empty() && base.back() == u' ') base.remove_suffix(1);
  Text upper(base);
  for (char16_t& c : upper) {
    if (c >= u'a' && c <= u'z') c = static_cast<char16_t>(c - u'a' + u'A');
  }
  for (TextView device : {u"CON", u"PRN", u"AUX", u"NUL", u"CONIN$", u"CONOUT$"}) {
    if (upper == device) return true;
  }
  // Windows reads the superscript digits one to three as port numbers too.
  const char16_t digit = upper.size() == 4 ? upper[3] : u'\0';
  // Only a base of exactly four characters can carry a port digit: "COM1" matches, while "COM10"
  // and "COM0" do not.
  const bool portNumber = (digit >= u'1' && digit <= u'9') || digit == u'\u00B9' ||
                          digit == u'\u00B2' || digit == u'\u00B3';
  return portNumber && (upper.substr(0, 3) == u"COM" || upper.substr(0, 3) == u"LPT");
}

Text SanitizeFileName(TextView name) {
  Text result(name);
  for (char16_t& c : result) {
    if (IsForbiddenInFileName(c)) c = u'_';
  }
  return result;
}

Text DownloadTargetPath(TextView name, TextView folder) {
  if (name.find(u':', 1) != TextView::npos) return Text(name);
  if (folder.empty()) return Text(name);
  return EnsureTrailingBackslash(folder) + Text(name);
}

}  // namespace prereq
