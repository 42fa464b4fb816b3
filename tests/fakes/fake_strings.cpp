/*
 * Builds the string table by joining two resource files on the IDS_ names: the header gives each
 * name its number, the script gives it its text. The result is keyed by number and built once, on
 * first use.
 */
#include "fakes/fake_strings.h"

#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#ifndef PREREQ_RESOURCES_DIR
#error "PREREQ_RESOURCES_DIR names src/resources"
#endif

namespace prereq::fake {
namespace {

// The table's texts are ASCII.
Text Widen(const std::string& text) { return Text(text.begin(), text.end()); }

// A file that cannot be opened reads as an empty text, which leaves the table without entries.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::map<uint32_t, Text> ReadStrings() {
  const std::string dir = PREREQ_RESOURCES_DIR;
  std::map<std::string, uint32_t> ids;
  const std::string idText = ReadFile(dir + "/resource_ids.h");
  const std::regex define(R"(#define\s+(IDS_\w+)\s+(\d+))");
  for (std::sregex_iterator it(idText.begin(), idText.end(), define), end; it != end; ++it) {
    ids[(*it)[1]] = static_cast<uint32_t>(std::stoul((*it)[2]));
  }
  std::map<uint32_t, Text> strings;
  const std::string table = ReadFile(dir + "/strings.rc");
  const std::regex entry(R"((IDS_\w+)\s+\"((?:[^\"]|\"\")*)\")");
  for (std::sregex_iterator it(table.begin(), table.end(), entry), end; it != end; ++it) {
    auto id = ids.find((*it)[1]);
    // A name the header does not define has no number to be stored under and is skipped.
    if (id != ids.end()) strings[id->second] = Widen((*it)[2].str());
  }
  return strings;
}

}  // namespace

const std::map<uint32_t, Text>& ProductStrings() {
  // Initialised on the first call and kept until the program ends, so callers may hold on to the
  // reference.
  static const std::map<uint32_t, Text> strings = ReadStrings();
  return strings;
}

}  // namespace prereq::fake
