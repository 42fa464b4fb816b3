// Hostile configuration text read into the prerequisite list and searched over a small fake
// machine. The input is taken twice: once as the whole configuration, once cut at '|' into the
// values of one prerequisite's keys (Options, Operator, LanguageList, WinNT64Versions, then
// groups of SearchType, SearchString, VerMin, VerMax, RefContent), which reach deep into the
// search. No crash, no hang; every key is closed, redirection is back on, every state is one
// the search gives, and a second search gives the same states.
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "config/ini_file.h"
#include "config/prereq_list.h"
#include "detect/criteria_searcher.h"
#include "fakes/fake_platform.h"
#include "fuzz/fuzz_text.h"
#include "log/chainer_log.h"
#include "machine/os_facts.h"
#include "machine/value_formatter.h"

namespace {

using prereq::RegistryRoot;
using prereq::Text;
using prereq::TextView;
using prereq::fuzz::Require;

// Products, upgrade codes and components with the system's length rules.
class TinyInstaller final : public prereq::Installer {
 public:
  bool Available() override { return true; }
  uint32_t GetProductInfo(TextView product, TextView, char16_t* buffer, uint32_t* length) override {
    const Text version = product == u"{P}" ? u"3.0" : product == u"{Q}" ? u"9.1.2" : u"";
    if (version.empty()) return 1605;
    const auto size = static_cast<uint32_t>(version.size());
    // The length leaves out the terminator, so "3.0" needs room for 4. A length of 3 or less gets
    // 3 back with the more-data code, and the caller must add one before it asks again.
    if (*length <= size) {
      *length = size;
      return prereq::win::kErrorMoreData;
    }
    version.copy(buffer, size);
    buffer[size] = u'\0';
    *length = size;
    return 0;
  }
  uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                               char16_t productCode[39]) override {
    // {U} gives {P} at index 0 and {Q} at index 1, both known to GetProductInfo, and the list ends
    // at index 2. The codes with their terminators fit well within the 39 characters.
    if (upgradeCode != u"{U}" || index > 1) return prereq::win::kErrorNoMoreItems;
    const Text code = index == 0 ? u"{P}" : u"{Q}";
    code.copy(productCode, code.size());
    productCode[code.size()] = u'\0';
    return 0;
  }
  int32_t LocateComponent(TextView component, char16_t*, uint32_t* length) override {
    if (component != u"{C}") return prereq::win::kInstallStateUnknown;
    // A caller that first asks for the size with a zero length, then calls again with room, goes
    // through both branches.
    if (*length == 0) {
      *length = 8;
      return prereq::win::kInstallStateMoreData;
    }
    return prereq::win::kInstallStateLocal;
  }
};

void BuildMachine(prereq::fake::FakePlatform& world) {
  world.files.SetDrives({{u"C:\\", prereq::win::kDriveFixed},
                         {u"D:\\", prereq::win::kDriveFixed},
                         {u"E:\\", prereq::win::kDriveCdrom}});
  // Each number packs two 16-bit parts, the high one first: 0x00010002 and 0x00030004 make
  // 1.2.3.4.
  world.files.SetFileVersion(u"C:\\x.dll", 0x00010002, 0x00030004);
  world.files.SetFileVersion(u"C:\\a\\b\\x.dll", 0x00020000, 0);
  world.files.SetFileVersion(u"C:\\windows\\system32\\msiexec.exe", 0x00050000, 0);
  // This copy is 4.5 and the one in system32 is 5.0, so the version found tells which of the two
  // folders was really read.
  world.files.SetFileVersion(u"C:\\windows\\syswow64\\msiexec.exe", 0x00040005, 0);
  world.files.AddFile(u"D:\\y.exe", "no version");
  world.files.AddFolder(u"C:\\a\\c\\d");
  // The fake files watch the flag inside systemInfo through this pointer, so a change of
  // redirection there takes effect on file lookups here. ReadAndSearch checks the same flag after
  // the search.
  world.files.ModelWow64Redirection(&world.systemInfo.redirectionOff);
  const RegistryRoot lm = RegistryRoot::LocalMachine;
  world.registry.SetString(lm, u"Software\\K", u"V", u"1.2");
  world.registry.SetString(lm, u"Software\\K", u"", u"default");
  world.registry.SetDword(lm, u"Software\\K", u"D", 200);
  // Three bytes, so the data does not divide into whole 16-bit units.
  world.registry.AddValue(lm, u"Software\\K", u"B", prereq::win::kRegBinary, "odd");
  world.registry.AddKey(lm, u"Software\\K\\v1.0");
  world.registry.AddKey(lm, u"Software\\K\\v2.5\\deeper");
  world.registry.SetOnlyIn64BitView(lm, u"Software\\W");
  world.registry.SetString(lm, u"Software\\W", u"V", u"7.0");
  world.registry.SetString(RegistryRoot::CurrentUser, u"Software\\K", u"V", u"C:\\a");
  world.environment.SetVariable(u"A", u"C:\\a");
}

// The values between '|' characters, in order.
std::vector<Text> Fields(const Text& text) {
  // There is one more field than there are bars: "a||b" gives a, an empty field and b, and an
  // empty text gives one empty field.
  std::vector<Text> fields;
  size_t start = 0;
  for (size_t bar = text.find(u'|'); bar != Text::npos; bar = text.find(u'|', start)) {
    fields.push_back(text.substr(start, bar - start));
    start = bar + 1;
  }
  fields.push_back(text.substr(start));
  return fields;
}

// Fields go in unescaped, so one that holds a line break can add keys or whole sections of its
// own. Missing fields become empty values.
Text Configuration(const std::vector<Text>& fields) {
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : Text(); };
  Text ini = u"[PREREQUISITES]\r\nApp1=P\r\nApp2=Q\r\n[Q]\r\nUrl=http://h/q\r\n[P]\r\n";
  ini += u"SetupFile=p.exe\r\nOptions=" + field(0) + u"\r\nOperator=" + field(1) +
         u"\r\nLanguageList=" + field(2) + u"\r\nWinNT64Versions=" + field(3) + u"\r\n";
  // A group is written when its first field exists, up to four groups. With 10 fields, group 0
  // takes fields 4 to 8 and group 1 starts at field 9 with its other four values empty.
  for (size_t group = 0; group < 4 && 4 + group * 5 < fields.size(); ++group) {
    const Text n(1, static_cast<char16_t>(u'1' + group));
    const size_t at = 4 + group * 5;
    ini += u"SearchType" + n + u"=" + field(at) + u"\r\nSearchString" + n + u"=" + field(at + 1) +
           u"\r\nVerMin" + n + u"=" + field(at + 2) + u"\r\nVerMax" + n + u"=" + field(at + 3) +
           u"\r\nRefContent" + n + u"=" + field(at + 4) + u"\r\n";
  }
  return ini;
}

void ReadAndSearch(const Text& text) {
  // A new world for each call keeps the raw text and the built configuration from affecting each
  // other. It is declared first so that it outlives the objects below that are given parts of it.
  prereq::fake::FakePlatform world;
  BuildMachine(world);
  TinyInstaller installer;
  prereq::ChainerLog log(world.files, world.systemInfo, world.sync);
  log.EnableLogging(u"C:\\search.log");
  prereq::ValueFormatter formatter(world.Get());
  prereq::OsFacts facts(world.systemInfo);

  prereq::IniFile ini;
  ini.ParseIniText(text);
  prereq::PrereqList list;
  prereq::ReadPrerequisites(ini, list, formatter);
  prereq::CriteriaSearcher search(list, world.Get(), installer, formatter, facts, log);
  search.SearchAll();
  std::vector<prereq::PrereqState> first;
  for (size_t i = 0; i < list.Count(); ++i) {
    const prereq::PrereqState state = list.Record(i).state;
    // This range check leans on the order of the PrereqState values: a state added outside these
    // two ends would fail here.
    Require(state >= prereq::PrereqState::StateFound &&
            state <= prereq::PrereqState::StateNotApplicable);
    first.push_back(state);
  }
  Require(world.registry.openKeys == 0);
  Require(!world.systemInfo.redirectionOff);
  // The list, formatter and facts are kept from the first search, so anything it left behind that
  // changes an answer shows up as a different state.
  search.SearchAll();
  for (size_t i = 0; i < list.Count(); ++i) Require(list.Record(i).state == first[i]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;  // longer texts only repeat what shorter ones reach
  const Text text = prereq::fuzz::TextOf(data, size);
  ReadAndSearch(text);
  // Even input with no section headers gets past the parser this way, because Configuration
  // supplies the sections and key names around it.
  ReadAndSearch(Configuration(Fields(text)));
  return 0;
}
