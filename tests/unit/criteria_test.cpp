/*
 * Covers how one criterion is judged by its type number and how several are combined under an
 * operator, against a fake registry, fake files and a small installer. A table runs through the
 * types and their edge cases. The tests after it look at side effects: which keys and files were
 * asked for, with what access flags, and whether file redirection is restored. Operators are
 * checked through the order of opened keys, since the outcome alone would not show where
 * evaluation stopped.
 */
#include "detect/criteria.h"

#include <gtest/gtest.h>

#include <map>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;

// The Windows Installer as the criteria see it: products with versions, upgrade codes with
// their products, components with an install state. Answers with the system's length rules.
class TinyInstaller final : public Installer {
 public:
  std::map<Text, Text> versions;
  std::map<Text, std::vector<Text>> related;
  std::map<Text, int32_t> components;
  int calls = 0;

  bool Available() override { return true; }
  uint32_t GetProductInfo(TextView product, TextView property, char16_t* buffer,
                          uint32_t* length) override {
    // Counted before the lookup, here and in the other two methods, so that a question with no
    // answer also counts as one asked.
    ++calls;
    auto it = versions.find(Text(product));
    // VersionString is the only property kept; another one is answered like a product that is not
    // there.
    if (property != u"VersionString" || it == versions.end()) return 1605;  // unknown product
    const auto size = static_cast<uint32_t>(it->second.size());
    // The length counts characters without the terminator. For "5.2.3790" a buffer of 8 is too
    // small: the answer is 8 with more data, and the caller has to return with room for 9.
    if (*length <= size) {
      *length = size;
      return win::kErrorMoreData;
    }
    it->second.copy(buffer, size);
    // copy() writes no terminator; the test above has made sure that there is room for it.
    buffer[size] = u'\0';
    *length = size;
    return win::kErrorSuccess;
  }
  uint32_t EnumRelatedProducts(TextView upgradeCode, uint32_t index,
                               char16_t productCode[39]) override {
    ++calls;
    auto it = related.find(Text(upgradeCode));
    // Running past the last product is the normal end of the enumeration, and an unknown upgrade
    // code ends it at index 0.
    if (it == related.end() || index >= it->second.size()) return win::kErrorNoMoreItems;
    const Text& code = it->second[index];
    // A product code is 38 characters, which with the terminator fills the 39 of the buffer.
    // Longer texts are cut, and shorter ones are closed at their own length.
    code.copy(productCode, 38);
    productCode[code.size() < 38 ? code.size() : 38] = u'\0';
    return win::kErrorSuccess;
  }
  int32_t LocateComponent(TextView component, char16_t* buffer, uint32_t* length) override {
    ++calls;
    auto it = components.find(Text(component));
    if (it == components.end()) return win::kInstallStateUnknown;
    // Without a buffer the answer is more data, not a state, so the evaluator must not take this
    // for a missing component. With room given, only the state comes back and the buffer stays as
    // it was.
    if (*length == 0) {
      *length = 12;
      return win::kInstallStateMoreData;
    }
    return it->second;
  }
};

const Text kProduct = u"{11111111-2222-3333-4444-555555555555}";
const Text kOther = u"{AAAAAAAA-2222-3333-4444-555555555555}";
const Text kUpgrade = u"{99999999-2222-3333-4444-555555555555}";

class CriteriaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const RegistryRoot lm = RegistryRoot::LocalMachine;
    world.registry.SetString(lm, u"Software\\Maker", u"Version", u"4.0.30319");
    world.registry.SetString(lm, u"Software\\Maker", u"Word", u"2a");
    world.registry.SetString(lm, u"Software\\Maker", u"Empty", u"");
    world.registry.SetDword(lm, u"Software\\Maker", u"Count", 200);
    // Six bytes spell "C:" and a terminator in UTF-16. The length is passed because the text holds
    // zero bytes, and a plain literal would end at the first of them.
    world.registry.AddValue(lm, u"Software\\Maker", u"Path", win::kRegExpandSz,
                            std::string("C\0:\0\0\0", 6));
    world.registry.AddKey(lm, u"Software\\Runtime\\v1.1.4322");
    world.registry.AddKey(lm, u"Software\\Runtime\\v2.0.50727");
    world.registry.AddKey(lm, u"Software\\Bare");
    // Seen only when the 64-bit view is asked for, so in the default view this key counts as
    // absent.
    world.registry.SetOnlyIn64BitView(lm, u"Software\\Maker64");
    world.registry.SetString(lm, u"Software\\Maker64", u"Version", u"7.1");
    // Each number packs two parts of the version, the higher in its upper half: together they read
    // 5.0.7601.0.
    world.files.SetFileVersion(u"C:\\windows\\system32\\msiexec.exe", 5u << 16, 7601u << 16);
    world.files.AddFile(u"C:\\windows\\system32\\plain.dll", "no version");
    installer.versions[kProduct] = u"5.2.3790";
    installer.versions[kOther] = u"6.0";
    // Versions 5.2.3790 and 6.0 under one upgrade code: a VerMin of 6.0 is met only by the second,
    // so the search may not end at the first product.
    installer.related[kUpgrade] = {kProduct, kOther};
    installer.components[u"{LOCAL}"] = win::kInstallStateLocal;
    installer.components[u"{SOURCE}"] = win::kInstallStateSource;
    installer.components[u"{ABSENT}"] = 2;
  }

  // An empty bound means no bound, so a criterion needs only the texts that its case is about. The
  // command line stays empty.
  static SearchCriterion Criterion(int32_t type, TextView search, TextView min = u"",
                                   TextView max = u"", TextView ref = u"") {
    SearchCriterion c;
    c.type = type;
    c.searchString = Text(search);
    c.verMin = Text(min);
    c.verMax = Text(max);
    c.refContent = Text(ref);
    return c;
  }

  fake::FakePlatform world;
  TinyInstaller installer;
  ValueFormatter formatter{world.Get()};
  OsFacts facts{world.systemInfo};
  CriteriaEvaluator evaluator{world.Get(), installer, formatter, facts};
};

struct TypeCase {
  // Printed when a case fails, as the table gives no other hint of which row it was.
  const char* what;
  int32_t type;
  const char16_t* search;
  const char16_t* min;
  const char16_t* max;
  const char16_t* ref;
  bool met;
};

TEST_F(CriteriaTest, EverySearchType) {
  // Bounds include their own value: 5.0.7601.0 passes a VerMax of 5.0.7601. One fitting subkey is
  // enough: v2.0.50727 reaches 2.0 although v1.1.4322 does not. The DWORD 200 shows how types 2
  // and 9 differ: type 2 takes its bytes as text, which reaches no version 1, while type 9
  // compares it as a number, so G100 holds. Type 10 is not met here, and numbers outside the known
  // types are met whatever their bounds.
  const TypeCase cases[] = {
      {"file exists, no bounds", 0, u"[SystemFolder]msiexec.exe", u"", u"", u"", true},
      {"file within bounds", 0, u"[SystemFolder]msiexec.exe", u"5.0", u"5.0.7601", u"", true},
      {"file below VerMin", 0, u"[SystemFolder]msiexec.exe", u"5.1", u"", u"", false},
      {"file without version, no bounds", 0, u"[SystemFolder]plain.dll", u"", u"", u"", true},
      {"file without version, VerMin", 0, u"[SystemFolder]plain.dll", u"0.1", u"", u"", false},
      {"file missing", 0, u"[SystemFolder]none.dll", u"", u"", u"", false},
      {"subkeys read as versions", 1, u"HKLM\\Software\\Runtime", u"2.0", u"", u"", true},
      {"subkeys all below VerMin", 1, u"HKLM\\Software\\Runtime", u"4.0", u"", u"", false},
      {"subkeys under VerMax", 1, u"HKLM\\Software\\Runtime", u"", u"1.5", u"", true},
      {"no subkeys", 1, u"HKLM\\Software\\Bare", u"", u"", u"", false},
      {"subkeys of a missing key", 1, u"HKLM\\Software\\None", u"", u"", u"", false},
      {"value data", 2, u"HKLM\\Software\\Maker\\Version", u"4.0", u"4.0.30319", u"", true},
      {"value data above VerMax", 2, u"HKLM\\Software\\Maker\\Version", u"", u"4.0", u"", false},
      {"DWORD data as bytes, no bounds", 2, u"HKLM\\Software\\Maker\\Count", u"", u"", u"", true},
      {"DWORD data does not read as 200", 2, u"HKLM\\Software\\Maker\\Count", u"1", u"", u"",
       false},
      {"expandable text data", 2, u"HKLM\\Software\\Maker\\Path", u"", u"", u"", true},
      {"empty value is one found text", 2, u"HKLM\\Software\\Maker\\Empty", u"", u"", u"", true},
      {"missing value", 2, u"HKLM\\Software\\Maker\\None", u"", u"", u"", false},
      {"product version", 3, kProduct.c_str(), u"5.2", u"", u"", true},
      {"product version above VerMax", 3, kProduct.c_str(), u"", u"5.0", u"", false},
      {"unknown product", 3, u"{00000000-0000-0000-0000-000000000000}", u"", u"", u"", false},
      {"a related product within bounds", 4, kUpgrade.c_str(), u"6.0", u"", u"", true},
      {"no related product within bounds", 4, kUpgrade.c_str(), u"7.0", u"", u"", false},
      {"key exists", 5, u"HKLM\\Software\\Bare", u"", u"", u"", true},
      {"key missing", 5, u"HKLM\\Software\\None", u"", u"", u"", false},
      {"key without backslash never opens", 5, u"HKLM", u"", u"", u"", false},
      {"key absent", 6, u"HKLM\\Software\\None", u"", u"", u"", true},
      {"key present", 6, u"HKLM\\Software\\Bare", u"", u"", u"", false},
      {"value exists", 7, u"HKLM\\Software\\Maker\\Empty", u"", u"", u"", true},
      {"value missing", 7, u"HKLM\\Software\\Maker\\None", u"", u"", u"", false},
      {"value absent", 8, u"HKLM\\Software\\Maker\\None", u"", u"", u"", true},
      {"value absent: key missing", 8, u"HKLM\\Software\\None\\Version", u"", u"", u"", true},
      {"value present", 8, u"HKLM\\Software\\Maker\\Version", u"", u"", u"", false},
      {"DWORD greater", 9, u"HKLM\\Software\\Maker\\Count", u"", u"", u"G100", true},
      {"not all digits", 9, u"HKLM\\Software\\Maker\\Word", u"", u"", u"G1", false},
      {"lower-case operator", 9, u"HKLM\\Software\\Maker\\Count", u"", u"", u"g100", false},
      {"text starts with", 9, u"HKLM\\Software\\Maker\\Version", u"", u"", u"S4.0", true},
      {"expandable text is not read", 9, u"HKLM\\Software\\Maker\\Path", u"", u"", u"C", false},
      {"missing value", 9, u"HKLM\\Software\\Maker\\None", u"", u"", u"X", false},
      {"bounds do not count", 9, u"HKLM\\Software\\Maker\\Count", u"999", u"", u"M200", true},
      {"detection program", 10, u"detect.exe", u"", u"", u"WND_HIDE", false},
      {"component local", 11, u"{LOCAL}", u"", u"", u"", true},
      {"component from source", 11, u"{SOURCE}", u"", u"", u"", true},
      {"component absent", 11, u"{ABSENT}", u"", u"", u"", false},
      {"component unknown", 11, u"{NONE}", u"", u"", u"", false},
      {"type 12", 12, u"HKLM\\Software\\None", u"", u"", u"", true},
      {"type -1", -1, u"", u"9.0", u"", u"", true},
  };
  for (const TypeCase& c : cases) {
    EXPECT_EQ(evaluator.CriterionMet(Criterion(c.type, c.search, c.min, c.max, c.ref), false),
              c.met)
        << c.what;
    // Checked after each row, so that a key left open is reported with the case that opened it.
    EXPECT_EQ(world.registry.openKeys, 0) << c.what << ": every key is closed";
  }
}

TEST_F(CriteriaTest, TypesWithoutSearchAskNothing) {
  for (int32_t type : {10, 12, -1, 1000}) {
    // Search string, bound, command line and 64-bit view are all given, so there is something to
    // act on. The result is ignored, as only the traces below count.
    SearchCriterion c = Criterion(type, u"HKLM\\Software\\Maker\\Version", u"1.0");
    c.searchCmdLine = u"/check";
    evaluator.CriterionMet(c, true);
  }
  EXPECT_TRUE(world.registry.openRequests.empty());
  EXPECT_TRUE(world.files.lookups.empty());
  EXPECT_EQ(installer.calls, 0);
  // Asking for the 64-bit view must not switch redirection off when no file is searched.
  EXPECT_EQ(world.systemInfo.disableCalls, 0);
}

TEST_F(CriteriaTest, The64BitViewReachesKeysAndFilesOnlyThereOn64BitWindows) {
  // The version there is 7.1, so the bound of 7.0 is met as soon as the key can be seen, and the
  // view alone decides.
  const SearchCriterion c = Criterion(2, u"HKLM\\Software\\Maker64\\Version", u"7.0");
  EXPECT_TRUE(evaluator.CriterionMet(c, true));
  EXPECT_EQ(world.registry.lastAccess, win::kKeyRead | win::kKeyWow6464Key);
  EXPECT_FALSE(evaluator.CriterionMet(c, false));
  EXPECT_EQ(world.registry.lastAccess, win::kKeyRead);
  // Type 6 holds when the key is absent, so the view turns the result round: met in the default
  // view, not met in the 64-bit one.
  EXPECT_TRUE(evaluator.CriterionMet(Criterion(6, u"HKLM\\Software\\Maker64"), false));
  EXPECT_FALSE(evaluator.CriterionMet(Criterion(6, u"HKLM\\Software\\Maker64"), true));

  // Ties the fake files to the flag in the system info, so what system32 shows depends on whether
  // redirection is off at the time of the search.
  world.files.ModelWow64Redirection(&world.systemInfo.redirectionOff);
  world.files.SetFileVersion(u"C:\\windows\\system32\\only64.dll", 2u << 16, 0);
  const SearchCriterion file = Criterion(0, u"[SystemFolder]only64.dll", u"2.0");
  EXPECT_TRUE(evaluator.CriterionMet(file, true)) << "the file search runs with redirection off";
  EXPECT_FALSE(evaluator.CriterionMet(file, false));
  // Redirection has to be back on after the search, or later file calls would see the other
  // folder.
  EXPECT_FALSE(world.systemInfo.redirectionOff);
}

TEST_F(CriteriaTest, OnThirtyTwoBitWindowsTheOptionAddsNoViewFlag) {
  fake::FakePlatform world32;
  // Set before the facts and the evaluator are built, so that neither can have seen a 64-bit
  // system.
  world32.systemInfo.SetWow64(false);
  world32.registry.SetOnlyIn64BitView(RegistryRoot::LocalMachine, u"Software\\Maker64");
  OsFacts facts32(world32.systemInfo);
  ValueFormatter formatter32(world32.Get());
  CriteriaEvaluator on32(world32.Get(), installer, formatter32, facts32);
  // The option is given, yet the key is opened with plain read access, and what lies only in the
  // 64-bit view stays out of reach.
  EXPECT_FALSE(on32.CriterionMet(Criterion(5, u"HKLM\\Software\\Maker64"), true));
  EXPECT_EQ(world32.registry.lastAccess, win::kKeyRead);
}

// Each criterion names a key of its own: the keys asked for tell which were evaluated.
SearchCriterion Holds(const char16_t* key) {
  // Met because the key is never created. Opening it still leaves its name in the request list,
  // which is how the operator test follows the evaluation.
  SearchCriterion c;
  c.type = SearchKeyAbsent;
  c.searchString = Text(u"HKCU\\") + key;
  return c;
}
SearchCriterion Fails(const char16_t* key) {
  // Asks for the same missing key, so only the type turns the outcome.
  SearchCriterion c = Holds(key);
  c.type = SearchKeyExists;
  return c;
}

TEST_F(CriteriaTest, OperatorsCombineAndStopEarly) {
  // The last list in each row gives the keys that must be opened, in order. Under 0, a holds and b
  // fails, so c is never opened. With no criteria, 0 is true because nothing failed, and 1 is
  // false because nothing was met. Other operators evaluate everything and still give false.
  const struct {
    const char* what;
    int32_t op;
    std::vector<SearchCriterion> criteria;
    bool outcome;
    std::vector<Text> evaluated;
  } cases[] = {
      {"none under 0", 0, {}, true, {}},
      {"none under 1", 1, {}, false, {}},
      {"none under 2", 2, {}, false, {}},
      {"all hold", 0, {Holds(u"a"), Holds(u"b")}, true, {u"a", u"b"}},
      {"0 stops at the first failure",
       0,
       {Holds(u"a"), Fails(u"b"), Holds(u"c")},
       false,
       {u"a", u"b"}},
      {"0 failing first", 0, {Fails(u"a"), Holds(u"b")}, false, {u"a"}},
      {"1 stops at the first met", 1, {Fails(u"a"), Holds(u"b"), Fails(u"c")}, true, {u"a", u"b"}},
      {"1 met first", 1, {Holds(u"a"), Holds(u"b")}, true, {u"a"}},
      {"1 none met", 1, {Fails(u"a"), Fails(u"b")}, false, {u"a", u"b"}},
      {"2 evaluates all, never found", 2, {Holds(u"a"), Holds(u"b")}, false, {u"a", u"b"}},
      {"-1 like 2", -1, {Holds(u"a"), Fails(u"b"), Holds(u"c")}, false, {u"a", u"b", u"c"}},
  };
  for (const auto& c : cases) {
    // The fake keeps adding to this list, so without clearing it a row would also show the keys of
    // the rows before.
    world.registry.openRequests.clear();
    EXPECT_EQ(evaluator.EvaluateCriteria(c.criteria, c.op, false), c.outcome) << c.what;
    EXPECT_EQ(world.registry.openRequests, c.evaluated) << c.what;
  }
}

TEST_F(CriteriaTest, AfterTheStopNoFileIsSearched) {
  SearchCriterion file = Criterion(0, u"x.dll?5");
  world.files.AddFolder(u"C:\\deep\\er");
  // Operator 0 has its answer after the first failure, and operator 1 in the next call after the
  // first success, so neither may go on to the costlier file search.
  EXPECT_FALSE(evaluator.EvaluateCriteria({Fails(u"a"), file}, 0, false));
  EXPECT_TRUE(evaluator.EvaluateCriteria({Holds(u"a"), file}, 1, false));
  EXPECT_TRUE(world.files.lookups.empty());
  // The same file criterion, now first, does reach the file system, so the empty list above is due
  // to the early stop and not to a criterion that never looks.
  EXPECT_FALSE(evaluator.EvaluateCriteria({file, Holds(u"b")}, 0, false));
  EXPECT_FALSE(world.files.lookups.empty());
  // One a from each of the first two calls, and no b from the third.
  EXPECT_EQ(world.registry.openRequests, (std::vector<Text>{u"a", u"a"}))
      << "a file criterion that fails under 0 stops before the registry";
}

}  // namespace
}  // namespace prereq
