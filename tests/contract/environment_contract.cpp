// What the environment and system-folder services do; the fake must behave the same way.
#include <gtest/gtest.h>

#include "contract/world.h"
#include "fakes/fake_text.h"

namespace prereq::contract {
namespace {

using fake::Folded;

// A path that is not found and a path that names a plain file both give false.
bool IsFolder(Files& files, TextView path) {
  FindEntry entry;
  return files.FindFirst(path, &entry) && entry.IsFolder();
}

bool IsAbsoluteWithoutTrailingBackslash(TextView path) {
  return path.size() > 3 && path[1] == u':' && path[2] == u'\\' && path.back() != u'\\';
}

TEST(EnvironmentContract, TheWindowsFolderHoldsTheSystemFolder) {
  Platform& p = CurrentWorld().Get();
  const Text windows = p.environment.WindowsDirectory();
  const Text system = p.environment.SystemDirectory();
  EXPECT_EQ(Folded(windows), u"C:\\WINDOWS");
  ASSERT_TRUE(IsAbsoluteWithoutTrailingBackslash(system));
  // The added backslash makes this a check for a whole folder name: C:\WINDOWS2\system32 would
  // fail it, although it begins with C:\WINDOWS.
  EXPECT_EQ(Folded(system.substr(0, windows.size() + 1)), Folded(windows + u"\\"));
  EXPECT_TRUE(IsFolder(p.files, windows));
  EXPECT_TRUE(IsFolder(p.files, system));
}

TEST(EnvironmentContract, AVariableSetByTheProcessReadsBackUnderAnyCase) {
  World& world = CurrentWorld();
  Environment& environment = world.Get().environment;
  // Brackets, percent signs and exclamation marks must come back as they went in, with nothing
  // expanded.
  world.SetVariable(u"PREREQ_CONTRACT_VALUE", u"a[b]%c%!d!");
  Text value;
  ASSERT_TRUE(environment.Variable(u"PREREQ_CONTRACT_VALUE", &value));
  EXPECT_EQ(value, u"a[b]%c%!d!");
  ASSERT_TRUE(environment.Variable(u"prereq_contract_value", &value));
  EXPECT_EQ(value, u"a[b]%c%!d!");
}

TEST(EnvironmentContract, ALongValueReadsBackWhole) {
  World& world = CurrentWorld();
  // 1003 characters with an ending of their own, so that a value cut short cannot pass.
  const Text longValue = Text(1000, u'v') + u"end";
  world.SetVariable(u"PREREQ_CONTRACT_LONG", longValue);
  Text value;
  ASSERT_TRUE(world.Get().environment.Variable(u"PREREQ_CONTRACT_LONG", &value));
  EXPECT_EQ(value, longValue);
}

TEST(EnvironmentContract, AnUnsetVariableIsReportedAndLeavesTheValueAlone) {
  Environment& environment = CurrentWorld().Get().environment;
  // The text put in beforehand shows whether a failing call writes to its output.
  Text value = u"untouched";
  EXPECT_FALSE(environment.Variable(u"PREREQ_CONTRACT_NEVER_SET", &value));
  EXPECT_FALSE(environment.Variable(u"", &value)) << "the empty name is never set";
  EXPECT_EQ(value, u"untouched");
}

TEST(EnvironmentContract, AVariableSetToEmptyIsSetAndEmpty) {
  World& world = CurrentWorld();
  world.SetVariable(u"PREREQ_CONTRACT_EMPTY", u"");
  // Starting from another text proves that the call wrote the empty value and did not merely leave
  // the variable alone.
  Text value = u"untouched";
  ASSERT_TRUE(world.Get().environment.Variable(u"PREREQ_CONTRACT_EMPTY", &value));
  EXPECT_EQ(value, u"");
}

TEST(EnvironmentContract, TheUserNameIsTheOneTheEnvironmentNames) {
  Environment& environment = CurrentWorld().Get().environment;
  Text name;
  ASSERT_TRUE(environment.UserName(&name));
  EXPECT_FALSE(name.empty());
  // A terminator counted into the length would show up here as a character of the name.
  EXPECT_EQ(name.find(u'\0'), Text::npos);
  Text variable;
  ASSERT_TRUE(environment.Variable(u"USERNAME", &variable));
  // Both sides are folded, so a difference in case alone does not fail the test.
  EXPECT_EQ(Folded(name), Folded(variable));
}

}  // namespace
}  // namespace prereq::contract
