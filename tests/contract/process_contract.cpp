// What the process list, ending a process and the token privileges do; the fake must behave the
// same way. Restarting Windows is not tried here: it would end every process of the machine.
#include <gtest/gtest.h>

#include <vector>

#include "contract/world.h"
#include "text/text_compare.h"

namespace prereq::contract {
namespace {

TEST(ProcessContract, TheProcessListNamesThisProcessByItsFileName) {
  Process& process = CurrentWorld().Get().process;
  const Text module = process.ModulePath();
  const Text fileName = module.substr(module.rfind(u'\\') + 1);
  std::vector<ProcessEntry> entries;
  ASSERT_TRUE(process.ListProcesses(&entries));
  EXPECT_GE(entries.size(), 2u);
  int found = 0;
  for (const ProcessEntry& entry : entries) {
    if (EqualIgnoringCase(entry.exeFile, fileName)) ++found;
  }
  EXPECT_GE(found, 1) << "on NT the list holds file names, not paths";
}

TEST(ProcessContract, AProcessThatDoesNotExistCannotBeEnded) {
  EXPECT_FALSE(CurrentWorld().Get().process.TerminateProcess(0x7FFFFFF0u, 0));
}

TEST(ProcessContract, TheShutdownPrivilegeCanBeEnabledAnUnknownOneNot) {
  Process& process = CurrentWorld().Get().process;
  EXPECT_EQ(process.EnablePrivilege(u"SeShutdownPrivilege"), 0u);
  EXPECT_EQ(process.EnablePrivilege(u"SeNoSuchPrivilege"), win::kErrorNoSuchPrivilege);
}

}  // namespace
}  // namespace prereq::contract
