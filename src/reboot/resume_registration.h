// Registering a command to run at the next logon, so that an installation interrupted by a
// restart of Windows goes on afterwards.
#pragma once

#include "machine/os_facts.h"
#include "platform/platform.h"

namespace prereq {

constexpr char16_t kRunKey[] = u"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
constexpr char16_t kTaskSchedulerService[] = u"Schedule";

// Registers the command for the next logon: a hidden at-logon task on Windows Vista and later,
// a value under the current user's Run key on older Windows or when the task cannot be saved.
// An empty command path registers nothing and gives false. Otherwise true when the task was
// saved or the Run value exists or was written. Nothing registered here is ever removed; a later
// registration of the same command updates the task and leaves an existing Run value.
bool RegisterForResume(Platform& platform, OsFacts& os, TextView commandPath, TextView parameters);

// The pieces of the registration, each decided once here.
// The task: the command path made a file name, then ".job".
Text ResumeTaskName(TextView commandPath);
// The task's program: the command path in double quotes unless it is empty or already begins
// with one.
Text ResumeTaskApplication(TextView commandPath);
// "<UserDomain>\<user name>"; a part that cannot be had is empty.
Text ResumeAccount(Environment& environment);
// The whole task, its trigger at the current UTC date and time.
LogonTask ResumeTask(Platform& platform, TextView commandPath, TextView parameters);
// The Run value's name: the command path, or its last 79 characters when it is longer.
Text RunValueName(TextView commandPath);
// The Run value's command line: the path, in double quotes when it holds a blank and does not
// already begin with one; then, with parameters, one blank (unless they begin with one) and
// the parameters.
Text RunValueData(TextView commandPath, TextView parameters);

}  // namespace prereq
