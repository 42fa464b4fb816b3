#include "reboot/resume_registration.h"

#include "base/paths.h"

namespace prereq {
namespace {

constexpr size_t kRunValueNameMax = 79;
constexpr uint32_t kRunValueReadBytes = 200;
constexpr size_t kAccountPartMax = 99;  // each part is read into 100 characters

bool BeginsWithQuote(TextView text) { return !text.empty() && text[0] == u'"'; }

Text Quoted(TextView text) { return u"\"" + Text(text) + u"\""; }

bool SaveTask(Platform& platform, TextView commandPath, TextView parameters) {
  // A stopped scheduler cannot take the task; if it does not start, the save fails by itself.
  platform.com.StartServiceIfStopped(kTaskSchedulerService);
  return platform.com.SaveLogonTask(ResumeTask(platform, commandPath, parameters)) >= 0;
}

bool WriteRunValue(Registry& registry, TextView commandPath, TextView parameters) {
  uint32_t error = 0;
  std::unique_ptr<RegistryKey> run =
      registry.CreateKeyEx(RegistryRoot::CurrentUser, kRunKey, win::kKeyAllAccess, &error);
  if (!run) return false;
  const Text name = RunValueName(commandPath);
  // A value that is there already and fits the buffer is kept as it is.
  char existing[kRunValueReadBytes];
  uint32_t size = kRunValueReadBytes;
  if (run->QueryValue(name, nullptr, existing, &size) == 0) return true;
  Text data = RunValueData(commandPath, parameters);
  data.push_back(u'\0');
  return run->SetValue(name, win::kRegSz, data.data(),
                       static_cast<uint32_t>(data.size() * sizeof(char16_t))) == 0;
}

}  // namespace

bool RegisterForResume(Platform& platform, OsFacts& os, TextView commandPath, TextView parameters) {
  // Without a command there is nothing to run at logon: a task or Run value would be empty.
  if (commandPath.empty()) return false;
  if (os.WindowsAtLeast(6, 0, 0, 0) && SaveTask(platform, commandPath, parameters)) return true;
  return WriteRunValue(platform.registry, commandPath, parameters);
}

Text ResumeTaskName(TextView commandPath) { return SanitizeFileName(commandPath) + u".job"; }

Text ResumeTaskApplication(TextView commandPath) {
  if (commandPath.empty() || BeginsWithQuote(commandPath)) return Text(commandPath);
  return Quoted(commandPath);
}

Text ResumeAccount(Environment& environment) {
  Text domain;
  Text user;
  // A domain too long for its buffer fails to read, as the user name does.
  if (!environment.Variable(u"UserDomain", &domain) || domain.size() > kAccountPartMax) {
    domain.clear();
  }
  if (!environment.UserName(&user)) user.clear();
  return domain + u"\\" + user;
}

LogonTask ResumeTask(Platform& platform, TextView commandPath, TextView parameters) {
  const LocalTime now = platform.systemInfo.GetSystemTime();
  LogonTask task;
  task.name = ResumeTaskName(commandPath);
  task.application = ResumeTaskApplication(commandPath);
  task.parameters = Text(parameters);
  task.account = ResumeAccount(platform.environment);
  task.maxRunTimeMs = win::kInfinite;
  task.flags = win::kTaskFlagRunOnlyIfLoggedOn | win::kTaskFlagHidden;
  task.beginYear = now.year;
  task.beginMonth = now.month;
  task.beginDay = now.day;
  task.startHour = now.hour;
  task.startMinute = now.minute;
  return task;
}

Text RunValueName(TextView commandPath) {
  if (commandPath.size() <= kRunValueNameMax) return Text(commandPath);
  return Text(commandPath.substr(commandPath.size() - kRunValueNameMax));
}

Text RunValueData(TextView commandPath, TextView parameters) {
  // Unquoted, a path with a blank would let Windows start "C:\Program.exe" instead.
  const bool quote = commandPath.find(u' ') != TextView::npos && !BeginsWithQuote(commandPath);
  Text data = quote ? Quoted(commandPath) : Text(commandPath);
  if (parameters.empty()) return data;
  if (parameters[0] != u' ') data.push_back(u' ');
  return data + Text(parameters);
}

}  // namespace prereq
