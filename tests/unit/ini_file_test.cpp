/*
 * Checks the INI parser on text in memory and the loader that reads UTF-16 files. Most parser
 * tests turn the parsed sections back into one compact string and compare that, while the lookup
 * tests go through the find functions. The loader tests run the same bytes through the file path
 * and the memory path and expect equal results. Parsing replaces the earlier content, so one
 * object can be used again.
 */
#include "config/ini_file.h"

#include <gtest/gtest.h>

#include "fakes/fake_files.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;
using testing::Utf16File;

// Shows a parsed file as "[name]{key=value|...}" for compact comparisons.
std::string Dump(const IniFile& ini) {
  std::string out;
  for (const IniSection& s : ini.Sections()) {
    out += "[" + Narrow(s.Name()) + "]{";
    for (size_t i = 0; i < s.Entries().size(); ++i) {
      if (i) out += "|";
      // Characters that Narrow cannot show appear as a question mark, as in the last of the parse
      // cases below.
      out += Narrow(s.Entries()[i].key) + "=" + Narrow(s.Entries()[i].value);
    }
    out += "}";
  }
  return out;
}

// Parses into a new object on each call, so no case can see sections left by another.
std::string Parse(const std::string& text) {
  IniFile ini;
  ini.ParseIniText(U(text));
  return Dump(ini);
}

// One input with its expected dump; the first field is printed when the case fails.
struct ParseCase {
  const char* what;
  const char* text;
  const char* parsed;
};

class ParseIniTextTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseIniTextTest, GivesSectionsAndEntries) {
  EXPECT_EQ(Parse(GetParam().text), GetParam().parsed) << GetParam().what;
}

// With blanks at both ends set aside, a line from [ to ] is a section, and the first equals sign
// splits other lines into key and value. So [a]b] is named a]b, while [X=1 is an entry with key
// [X. The lone LF case gives nothing at all: the text is a single line that does not end in ], and
// the entry it forms has no section to go into.
INSTANTIATE_TEST_SUITE_P(
    Rules, ParseIniTextTest,
    ::testing::Values(
        ParseCase{"trailing blank trimmed", "[GeneralOptions]\r\nOptions = q \r\n",
                  "[GeneralOptions]{Options=q}"},
        ParseCase{"name taken exactly between outer brackets", "  [ Name ]  \r\n[a]b]\r\n",
                  "[ Name ]{}[a]b]{}"},
        ParseCase{"unclosed bracket is no section", "[S]\r\n[Broken\r\n[X=1\r\n", "[S]{[X=1}"},
        ParseCase{"empty value and empty key", "[S]\r\nKey=\r\n=v\r\n", "[S]{Key=|=v}"},
        ParseCase{"value keeps further equals signs", "[S]\r\na = b=c \r\n", "[S]{a=b=c}"},
        ParseCase{"entries before the first section dropped", "k=v\r\n[S]\r\nx=1", "[S]{x=1}"},
        ParseCase{"no comment syntax", "[S]\r\n;c=1\r\n#d=2\r\n; no equals\r\n", "[S]{;c=1|#d=2}"},
        ParseCase{"duplicates kept in order", "[S]\r\nk=1\r\nk=2\r\n[S]\r\nk=3\r\n",
                  "[S]{k=1|k=2}[S]{k=3}"},
        ParseCase{"lone LF does not end a line", "[S]\nk=v\n", ""},
        ParseCase{"lone CR does not end a line", "[S]\r\nk=v\rw=x\r\n", "[S]{k=v\rw=x}"},
        ParseCase{"control characters are blank for classification", "\x01\t[S]\x02\r\n\x1f\r\nk=v",
                  "[S]{k=v}"},
        ParseCase{"brackets under blanks only", "[]\r\n[ ]\r\n", "[]{}[ ]{}"},
        ParseCase{"a line of one bracket is not a section", "[S]\r\n[\r\n]\r\n", "[S]{}"},
        ParseCase{"empty lines between CR LF skipped", "\r\n\r\n[S]\r\n\r\nk=v\r\n\r\n",
                  "[S]{k=v}"},
        ParseCase{"mark at the start of the first line removed", "\xEF\xBB\xBF[S]\r\nk=v",
                  "[S]{k=v}"},
        ParseCase{"mark elsewhere kept", "[S]\r\n\xEF\xBB\xBFk=v", "[S]{?k=v}"}));

TEST(IniFileTest, WhiteSpaceTrimmingFollowsIswspace) {
  IniFile ini;
  // Tab, vertical tab and form feed are stripped around key and value just like spaces.
  ini.ParseIniText(U("[S]\r\n\tkey\x0b = \x0c value\t\r\n"));
  ASSERT_EQ(ini.Sections().size(), 1u);
  ASSERT_EQ(ini.Sections()[0].Entries().size(), 1u);
  EXPECT_EQ(ini.Sections()[0].Entries()[0].key, u"key");
  EXPECT_EQ(ini.Sections()[0].Entries()[0].value, u"value");
}

TEST(IniFileTest, LookupsAreExactAndReturnTheFirstMatch) {
  IniFile ini;
  // Names that occur twice are not merged: the first [A] hides the second, so its z cannot be
  // reached by lookup. Letter case counts for sections and keys.
  ini.ParseIniText(U("[A]\r\nk=1\r\nk=2\r\noptions=q\r\n[A]\r\nz=9\r\n[a]\r\nk=lower"));
  const IniSection* a = ini.FindSection(u"A");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(IniFile::FindEntry(*a, u"k"), nullptr);
  EXPECT_EQ(IniFile::FindEntry(*a, u"k")->value, u"1");
  EXPECT_EQ(IniFile::FindEntry(*a, u"Options"), nullptr);
  EXPECT_EQ(IniFile::FindEntry(*a, u"z"), nullptr) << "the second [A] is never found";
  EXPECT_EQ(IniFile::FindEntry(*ini.FindSection(u"a"), u"k")->value, u"lower");
  EXPECT_EQ(ini.FindSection(u" A"), nullptr);
  EXPECT_EQ(ini.FindSection(u"B"), nullptr);
}

TEST(IniFileTest, SectionsAndEntriesKeepTheirLineNumbers) {
  IniFile ini;
  // Only CR LF ends a line: the lone CR and the lone LF stay inside lines 6 and 7.
  ini.ParseIniText(U("\r\n[A]\r\n k = 1\r\n\r\nno equals\r\nz=2\rq\r\nx=\n[B]\r\n[C]"));
  ASSERT_EQ(ini.Sections().size(), 2u);
  const IniSection& a = ini.Sections()[0];
  EXPECT_EQ(a.Line(), 2u);
  ASSERT_EQ(a.Entries().size(), 3u);
  EXPECT_EQ(a.Entries()[0].line, 3u);
  EXPECT_EQ(a.Entries()[1].line, 6u);
  EXPECT_EQ(a.Entries()[2].line, 7u);
  EXPECT_EQ(a.Entries()[2].value, u"[B]") << "no section: the LF ends no line";
  EXPECT_EQ(ini.Sections()[1].Line(), 8u);
}

TEST(IniFileTest, ManySectionsAndKeysStillFindTheFirstOfEachName) {
  std::string text;
  // Each name is written in both rounds, and k holds the number of the round. A lookup that
  // returns the later section would find 1 instead of 0, and would lack the key only.
  for (int round = 0; round < 2; ++round) {
    for (int i = 0; i < 2000; ++i) {
      text += "[S" + std::to_string(i) + "]\r\nk=" + std::to_string(round) + "\r\nk=late\r\n";
      if (round == 0) text += "only=first\r\n";
    }
  }
  IniFile ini;
  ini.ParseIniText(U(text));
  ASSERT_EQ(ini.Sections().size(), 4000u);
  for (int i = 0; i < 2000; i += 7) {
    const IniSection* s = ini.FindSection(U("S" + std::to_string(i)));
    ASSERT_NE(s, nullptr) << i;
    // The first round fills positions 0 to 1999 in order, so section S7 must be the element at 7.
    // The address is compared, so the lookup has to return the stored section and not a copy.
    EXPECT_EQ(s, &ini.Sections()[i]);
    EXPECT_EQ(IniFile::FindEntry(*s, u"k")->value, u"0");
    EXPECT_EQ(IniFile::FindEntry(*s, u"k")->line, s->Line() + 1);
    EXPECT_NE(IniFile::FindEntry(*s, u"only"), nullptr);
  }
  // Position 2000 is the second S0, which must not inherit entries from the first.
  EXPECT_EQ(IniFile::FindEntry(ini.Sections()[2000], u"only"), nullptr);
  EXPECT_EQ(ini.FindSection(u"S2000"), nullptr);
}

TEST(IniFileTest, ParseClearsWhatWasThere) {
  IniFile ini;
  ini.ParseIniText(U("[A]\r\nk=1"));
  ini.ParseIniText(U("[B]"));
  EXPECT_EQ(Dump(ini), "[B]{}");
}

// Compares loading from a file with parsing the same bytes from memory; the loaded object stays in
// ini for further checks.
class LoadIniFileTest : public ::testing::Test {
 protected:
  fake::FakeFiles files;
  IniFile ini;
  const Text path = u"C:\\T\\prereq.ini";

  // Reads the bytes from a file and, for the same answer, from memory.
  bool Load(const std::string& bytes) {
    IniFile fromMemory;
    // Old content is put in first, so a load that yields no text must also clear it.
    fromMemory.ParseIniText(U("[stale]"));
    const Text text =
        IniTextAfterMark(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    fromMemory.ParseIniText(text);
    // Empty text after the mark corresponds to a failed load from the file.
    const bool memoryResult = !text.empty();
    files.AddFile(path, bytes);
    ini.ParseIniText(U("[stale]"));
    const bool result = ini.LoadIniFile(files, path, static_cast<uint32_t>(bytes.size()));
    EXPECT_EQ(memoryResult, result);
    EXPECT_EQ(Dump(fromMemory), Dump(ini));
    return result;
  }
};

TEST_F(LoadIniFileTest, SkipsTheFirstTwoBytesWhateverTheyAre) {
  // AB stands where the byte order mark would be, and false writes the text without one. The two
  // bytes are dropped unseen.
  EXPECT_TRUE(Load("AB" + Utf16File(U("[S]\r\nk=v"), false)));
  EXPECT_EQ(Dump(ini), "[S]{k=v}");
}

TEST_F(LoadIniFileTest, IgnoresAnOddTrailingByte) {
  // One byte is only half of a UTF-16 unit, so it is dropped and does not spoil the last value.
  EXPECT_TRUE(Load(Utf16File(U("[S]\r\nk=v")) + "\x41"));
  EXPECT_EQ(Dump(ini), "[S]{k=v}");
}

TEST_F(LoadIniFileTest, ReadsOnlyTheSizeItIsGiven) {
  const std::string bytes = Utf16File(U("[S]\r\nk=v\r\n[T]"));
  files.AddFile(path, bytes);
  // Eight bytes are four UTF-16 units: the LF and [T]. The text then ends in a lone CR, which is
  // trimmed from the value.
  EXPECT_TRUE(ini.LoadIniFile(files, path, static_cast<uint32_t>(bytes.size() - 8)));
  EXPECT_EQ(Dump(ini), "[S]{k=v}");
}

TEST_F(LoadIniFileTest, NoTextAfterTheMarkIsAFailureAndLeavesItEmpty) {
  // Nothing at all, the mark alone, and the mark with half a unit: none leaves a whole character.
  for (const std::string& bytes :
       {std::string(""), std::string("\xFF\xFE"), std::string("\xFF\xFE\x41")}) {
    EXPECT_FALSE(Load(bytes)) << bytes.size() << " bytes";
    EXPECT_TRUE(ini.Sections().empty());
  }
}

TEST_F(LoadIniFileTest, AnsiTextGivesNoSections) {
  // Single-byte text is read in pairs, so en becomes one unrelated character and neither brackets
  // nor line ends are recognised. The load still succeeds, because success means that there was
  // text, not that sections were found.
  EXPECT_TRUE(Load("[GeneralOptions]\r\nOptions=q\r\n"));
  EXPECT_TRUE(ini.Sections().empty());
}

TEST_F(LoadIniFileTest, UnopenableFileOrEmptyPathFails) {
  files.AddFile(path, Utf16File(U("[S]")));
  files.FailOpen(path, win::kErrorSharingViolation);
  // 8 is the true size of the file, 2 bytes of mark and 3 characters of 2 bytes, so the failed
  // open is the only cause here.
  EXPECT_FALSE(ini.LoadIniFile(files, path, 8));
  EXPECT_FALSE(ini.LoadIniFile(files, u"", 8));
  EXPECT_FALSE(ini.LoadIniFile(files, u"C:\\T\\missing.ini", 8));
  EXPECT_TRUE(ini.Sections().empty());
}

}  // namespace
}  // namespace prereq
