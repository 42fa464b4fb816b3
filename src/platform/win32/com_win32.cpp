/*
 * Saves a task that runs at logon through the Task Scheduler 1.0 interfaces, and starts a stopped
 * service through the service control manager. SaveLogonTask opens the named task or makes a new
 * one, fills in its settings and its first trigger, then writes it out; the first failing HRESULT
 * ends the work and is the result. COM must be initialized on the calling thread before that.
 * ComRef and ServiceHandle give back what was acquired on every way out.
 */
#include "platform/win32/com_win32.h"

#include "platform/win32/win32_api.h"

// SetTrigger is told this size in cbTriggerSize, so a header that lays the record out differently
// has to stop the build.
static_assert(sizeof(TASK_TRIGGER) == 48, "the trigger record of the Task Scheduler 1.0");

namespace prereq::win32 {
namespace {

// Owns one reference to a COM interface; releases it once.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (pointer_ != nullptr) pointer_->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;
  Interface* operator->() const { return pointer_; }
  Interface* Get() const { return pointer_; }
  // The slot must be empty: a reference already held would be overwritten without a Release.
  Interface** Out() { return &pointer_; }
  void** OutVoid() { return reinterpret_cast<void**>(&pointer_); }
  IUnknown** OutUnknown() { return reinterpret_cast<IUnknown**>(&pointer_); }

 private:
  Interface* pointer_ = nullptr;
};

// Owns a service control handle; closes it once.
class ServiceHandle {
 public:
  explicit ServiceHandle(SC_HANDLE handle) : handle_(handle) {}
  ~ServiceHandle() {
    if (handle_ != nullptr) CloseServiceHandle(handle_);
  }
  ServiceHandle(const ServiceHandle&) = delete;
  ServiceHandle& operator=(const ServiceHandle&) = delete;
  SC_HANDLE Get() const { return handle_; }

 private:
  SC_HANDLE handle_;
};

// The task's own settings, in the order the scheduler is given them.
HRESULT SetTaskItems(ITask& item, const LogonTask& task) {
  HRESULT hr = item.SetApplicationName(Wide(task.application).c_str());
  if (SUCCEEDED(hr)) hr = item.SetWorkingDirectory(Wide(task.workingDirectory).c_str());
  if (SUCCEEDED(hr)) hr = item.SetParameters(Wide(task.parameters).c_str());
  // No password is given, which the scheduler accepts for the local system account or for a task
  // that runs only while its user is logged on.
  if (SUCCEEDED(hr)) hr = item.SetAccountInformation(Wide(task.account).c_str(), nullptr);
  if (SUCCEEDED(hr)) hr = item.SetComment(Wide(task.comment).c_str());
  if (SUCCEEDED(hr)) hr = item.SetMaxRunTime(task.maxRunTimeMs);
  if (SUCCEEDED(hr)) hr = item.SetFlags(task.flags);
  return hr;
}

HRESULT SetLogonTrigger(ITask& item, const LogonTask& task) {
  ComRef<ITaskTrigger> trigger;
  // A new task has no trigger yet and gets one; an existing task has its trigger 0 overwritten, so
  // repeated saves do not pile up triggers.
  HRESULT hr = item.GetTrigger(0, trigger.Out());
  if (FAILED(hr)) {
    WORD index = 0;
    hr = item.CreateTrigger(&index, trigger.Out());
    if (FAILED(hr)) return hr;
  }
  // The fields left at zero include the flags, so the trigger has no end date.
  TASK_TRIGGER record = {};
  record.cbTriggerSize = sizeof record;
  record.wBeginYear = task.beginYear;
  record.wBeginMonth = task.beginMonth;
  record.wBeginDay = task.beginDay;
  record.wStartHour = task.startHour;
  record.wStartMinute = task.startMinute;
  record.TriggerType = TASK_EVENT_TRIGGER_AT_LOGON;
  return trigger->SetTrigger(&record);
}

}  // namespace

int32_t Win32Com::Initialize() { return static_cast<int32_t>(CoInitialize(nullptr)); }

void Win32Com::Uninitialize() { CoUninitialize(); }

void Win32Com::StartServiceIfStopped(TextView name) {
  ServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
  if (manager.Get() == nullptr) return;
  ServiceHandle service(
      OpenServiceW(manager.Get(), Wide(name).c_str(), SERVICE_START | SERVICE_QUERY_STATUS));
  if (service.Get() == nullptr) return;
  SERVICE_STATUS status = {};
  // Any state but running gets a start request; its result is ignored, and nothing waits for the
  // service to come up.
  if (QueryServiceStatus(service.Get(), &status) && status.dwCurrentState != SERVICE_RUNNING) {
    StartServiceW(service.Get(), 0, nullptr);
  }
}

int32_t Win32Com::SaveLogonTask(const LogonTask& task) {
  ComRef<ITaskScheduler> scheduler;
  HRESULT hr = CoCreateInstance(CLSID_CTaskScheduler, nullptr, CLSCTX_INPROC_SERVER,
                                IID_ITaskScheduler, scheduler.OutVoid());
  if (FAILED(hr)) return hr;
  const std::wstring name = Wide(task.name);
  // An existing task of that name is updated.
  ComRef<ITask> item;
  hr = scheduler->Activate(name.c_str(), IID_ITask, item.OutUnknown());
  if (FAILED(hr)) {
    hr = scheduler->NewWorkItem(name.c_str(), CLSID_CTask, IID_ITask, item.OutUnknown());
    if (FAILED(hr)) return hr;
  }
  hr = SetTaskItems(*item.Get(), task);
  if (SUCCEEDED(hr)) hr = SetLogonTrigger(*item.Get(), task);
  if (FAILED(hr)) return hr;
  ComRef<IPersistFile> file;
  hr = item->QueryInterface(IID_IPersistFile, file.OutVoid());
  if (FAILED(hr)) return hr;
  // Until this call the settings exist only in memory; the null name means the task's own file.
  hr = file->Save(nullptr, TRUE);
  if (FAILED(hr)) scheduler->Delete(name.c_str());
  return hr;
}

}  // namespace prereq::win32
