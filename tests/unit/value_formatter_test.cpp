/*
 * Checks how ValueFormatter expands folder names in brackets, environment variables between
 * percent signs and registry references between exclamation marks. The fixture fills a fake
 * platform with folders, variables and registry values, and the formatter works on that same
 * platform, so a test may add data just before it formats. The tables fix what a token becomes,
 * what is left of one that cannot be resolved, and where scanning resumes after it.
 */
#include "machine/value_formatter.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"
#include "unit/text_util.h"

namespace prereq {
namespace {

using testing::Narrow;
using testing::U;

class FormatValueTest : public ::testing::Test {
 protected:
  FormatValueTest() {
    platform.environment.windowsDirectory = u"C:\\Windows";
    platform.environment.SetVariable(u"NAME", u"value");
    // Holds a token of each kind, so a second scan over replaced text would change it and be
    // noticed.
    platform.environment.SetVariable(u"TRICKY", u"[WindowsFolder]%NAME%!HKLM\\K\\V!");
    platform.shell.SetFolder(win::kCsidlProgramFiles, u"C:\\Program Files");
    platform.registry.SetString(RegistryRoot::LocalMachine, u"Software\\Maker", u"Dir",
                                u"D:\\Maker");
    platform.registry.SetString(RegistryRoot::LocalMachine, u"Software\\Maker", u"Tricky",
                                u"%NAME%[WindowsFolder]");
    platform.registry.SetString(RegistryRoot::Users, u"Software\\Maker", u"Dir", u"below users");
    platform.registry.SetString(RegistryRoot::Users, u"K", u"V", u"users K V");
    platform.registry.SetDword(RegistryRoot::LocalMachine, u"Software\\Maker", u"One", 1);
    // The explicit length keeps the zero bytes; built from the literal alone, the string would end
    // after the percent sign.
    platform.registry.AddValue(RegistryRoot::LocalMachine, u"Software\\Maker", u"Expand",
                               win::kRegExpandSz, std::string("%\0\0\0", 4));
    platform.registry.AddValue(RegistryRoot::LocalMachine, u"Software\\Maker", u"Binary",
                               win::kRegBinary, "\x01");
  }

  // Must stay declared before the formatter, whose initializer calls platform.Get(): members are
  // built in declaration order.
  fake::FakePlatform platform;
  ValueFormatter formatter{platform.Get()};
};

// A folder token brings its own closing backslash: C:\Windows is stored without one. Registry text
// goes in as stored, so the backslash before bin comes from the input.
TEST_F(FormatValueTest, ReplacesEachKindOfToken) {
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"", ""},
      {"plain text", "plain text"},
      {"[WindowsFolder]explorer.exe", "C:\\Windows\\explorer.exe"},
      {"[ProgramFilesFolder]Maker\\setup.exe", "C:\\Program Files\\Maker\\setup.exe"},
      {"%NAME%", "value"},
      {"a%NAME%b%NAME%", "avaluebvalue"},
      {"!HKLM\\Software\\Maker\\Dir!\\bin", "D:\\Maker\\bin"},
      {"!HKLM\\Software\\Maker\\One!", "1"},
      {"[WindowsFolder]%NAME%!HKLM\\Software\\Maker\\Dir!", "C:\\Windows\\valueD:\\Maker"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(formatter.FormatValue(U(c.text))), c.formatted) << c.text;
  }
}

// In "50% of %NAME%" the first two percent signs pair up, the unset variable " of " vanishes, and
// NAME is plain text before an unclosed percent sign. The lower-case hklm is not recognised as a
// root, and such a reference is looked up under Users.
TEST_F(FormatValueTest, WhatCannotBeResolvedStaysOrVanishesByKind) {
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      // Unknown folder names stay in their brackets; names are case-sensitive.
      {"[NoSuchFolder]x", "[NoSuchFolder]x"},
      {"[windowsfolder]x", "[windowsfolder]x"},
      {"[]", "[]"},
      {"[[WindowsFolder]", "[[WindowsFolder]"},
      // A token without its closing character is copied with everything after it.
      {"a[WindowsFolder", "a[WindowsFolder"},
      {"a[b%NAME%", "a[b%NAME%"},
      {"50%", "50%"},
      {"%", "%"},
      {"!HKLM\\Software\\Maker\\Dir", "!HKLM\\Software\\Maker\\Dir"},
      // Unset variables vanish with their percent signs; "%%" names the empty variable.
      {"x%UNSET%y", "xy"},
      {"a%%b", "ab"},
      {"50% of %NAME%", "50NAME%"},
      // Unreadable registry references vanish.
      {"<!HKLM\\Software\\Maker\\Missing!>", "<>"},
      {"<!HKLM\\Software\\Nowhere\\Dir!>", "<>"},
      {"<!HKLM\\Software\\Maker\\Expand!>", "<>"},
      {"<!HKLM\\Software\\Maker\\Binary!>", "<>"},
      {"<!NoBackslash!>", "<>"},
      {"<!hklm\\Software\\Maker\\Dir!>", "<below users>"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(formatter.FormatValue(U(c.text))), c.formatted) << c.text;
  }
}

// The search for the closing mark starts one character late, so a name is never empty. In "!a!b!"
// the name is a, which has no backslash and vanishes; the last mark then opens a token that never
// closes, leaving "b!".
TEST_F(FormatValueTest, ARegistryReferenceSkipsTheCharacterAfterItsOpening) {
  const struct {
    const char* text;
    const char* formatted;
  } cases[] = {
      {"!!", "!!"},
      {"a!!b", "a!!b"},
      {"!!K\\K\\V!", "users K V"},  // the name "!K\K\V": root "!K" means HKEY_USERS
      {"!a!b!", "b!"},
      {"!x", "!x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(formatter.FormatValue(U(c.text))), c.formatted) << c.text;
  }
}

// In a URL, a percent sign before two hexadecimal digits is copied; otherwise it opens a variable.
// In the last row FormatValue drops %20% as an unset variable, so the percent sign after NAME
// opens an unclosed token and the registry reference stays as text.
TEST_F(FormatValueTest, AUrlKeepsItsPercentEncoding) {
  platform.environment.SetVariable(u"AB", u"variable");
  const struct {
    const char* text;
    const char* url;    // FormatUrl
    const char* value;  // FormatValue: every other key
  } cases[] = {
      {"/My%20Setup%20v2.cmd", "/My%20Setup%20v2.cmd", "/My20v2.cmd"},
      {"/a%2fb%2Fc", "/a%2fb%2Fc", "/a2Fc"},
      {"/%41%NAME%", "/%41value", "/NAME%"},
      {"%AB%", "%AB%", "variable"},  // two hexadecimal digits are percent-encoding in a URL
      {"/%4", "/%4", "/%4"},
      {"/%G1%NAME%", "/NAME%", "/NAME%"},
      {"/50%", "/50%", "/50%"},
      {"[WindowsFolder]%20%NAME%!HKLM\\Software\\Maker\\Dir!", "C:\\Windows\\%20valueD:\\Maker",
       "C:\\Windows\\NAME%!HKLM\\Software\\Maker\\Dir!"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Narrow(formatter.FormatUrl(U(c.text))), c.url) << c.text;
    EXPECT_EQ(Narrow(formatter.FormatValue(U(c.text))), c.value) << c.text;
  }
}

TEST_F(FormatValueTest, ReplacementsAreNotScannedAgain) {
  EXPECT_EQ(formatter.FormatValue(u"<%TRICKY%>"), u"<[WindowsFolder]%NAME%!HKLM\\K\\V!>");
  EXPECT_EQ(formatter.FormatValue(u"<!HKLM\\Software\\Maker\\Tricky!>"),
            u"<%NAME%[WindowsFolder]>");
  platform.shell.SetFolder(win::kCsidlAppData, u"C:\\%NAME%");
  EXPECT_EQ(formatter.FormatValue(u"[AppDataFolder]"), u"C:\\%NAME%\\");
}

}  // namespace
}  // namespace prereq
