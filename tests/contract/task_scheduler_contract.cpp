// What the Task Scheduler 1.0 does with an at-logon task, and where the registration for the
// next logon goes; the fake must behave the same way. These are Wine's answers: its scheduler
// rejects every task name with a dot, so the registration falls back to the Run key.
#include <gtest/gtest.h>

#include <thread>

#include "contract/world.h"
#include "machine/os_facts.h"
#include "reboot/resume_registration.h"

namespace prereq::contract {
namespace {

LogonTask Task(TextView name) {
  LogonTask task;
  task.name = Text(name);
  task.application = u"\"C:\\contract\\resume.exe\"";
  task.parameters = u"/resume";
  task.account = u"\\u";
  task.maxRunTimeMs = win::kInfinite;
  task.flags = win::kTaskFlagRunOnlyIfLoggedOn | win::kTaskFlagHidden;
  task.beginYear = 2024;
  task.beginMonth = 5;
  task.beginDay = 7;
  task.startHour = 12;
  return task;
}

bool Exists(Files& files, TextView path) {
  FindEntry entry;
  return files.FindFirst(path, &entry);
}

TEST(TaskSchedulerContract, ATaskNeedsCom) {
  Com& com = CurrentWorld().Get().com;
  int32_t result = 0;
  // A thread of its own, on which nothing initialised COM.
  std::thread([&] { result = com.SaveLogonTask(Task(u"PrereqContractNoCom")); }).join();
  EXPECT_EQ(result, win::kCoENotInitialized);
}

TEST(TaskSchedulerContract, ADottedNameIsRejectedAnotherOneSavedAsAJobFile) {
  Platform& p = CurrentWorld().Get();
  ASSERT_GE(p.com.Initialize(), 0);
  p.com.StartServiceIfStopped(kTaskSchedulerService);
  EXPECT_EQ(p.com.SaveLogonTask(Task(u"C__contract_resume.exe.job")), win::kEInvalidArg);
  const Text job = p.environment.WindowsDirectory() + u"\\Tasks\\PrereqContractTask.job";
  p.files.DeleteFile(job);
  EXPECT_EQ(p.com.SaveLogonTask(Task(u"PrereqContractTask")), win::kSOk);
  EXPECT_TRUE(Exists(p.files, job));
  EXPECT_EQ(p.com.SaveLogonTask(Task(u"PrereqContractTask")), win::kSOk) << "updated";
  p.files.DeleteFile(job);
  p.com.Uninitialize();
}

TEST(TaskSchedulerContract, TheRegistrationForTheNextLogonLandsInTheRunKey) {
  Platform& p = CurrentWorld().Get();
  ASSERT_GE(p.com.Initialize(), 0);
  OsFacts os(p.systemInfo);
  const std::string runKey = "Software\\Microsoft\\Windows\\CurrentVersion\\Run";
  const std::string name = "C:\\contract\\resume.exe";
  p.registry.DeleteValueA(RegistryRoot::CurrentUser, runKey, name);

  EXPECT_TRUE(RegisterForResume(p, os, u"C:\\contract\\resume.exe", u"/resume"));
  std::string data;
  EXPECT_EQ(p.registry.QueryValueA(RegistryRoot::CurrentUser, runKey, name, &data), 0u);
  EXPECT_EQ(data.substr(0, data.find('\0')), "C:\\contract\\resume.exe /resume");
  const Text tasks = p.environment.WindowsDirectory() + u"\\Tasks\\";
  EXPECT_FALSE(Exists(p.files, tasks + u"C__contract_resume.exe.job.job"));
  EXPECT_FALSE(Exists(p.files, tasks + u"C__contract_resume.exe.job"));

  EXPECT_EQ(p.registry.DeleteValueA(RegistryRoot::CurrentUser, runKey, name), 0u);
  p.com.Uninitialize();
}

}  // namespace
}  // namespace prereq::contract
