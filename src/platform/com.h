// COM library services, and the Task Scheduler 1.0 with its "Schedule" service.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

// A task that the Task Scheduler starts at every logon of its account.
struct LogonTask {
  Text name;
  Text application;
  Text parameters;
  Text workingDirectory;
  Text account;  // "DOMAIN\user", set with no password
  Text comment;
  uint32_t maxRunTimeMs = 0;
  uint32_t flags = 0;
  // Trigger 0's begin date and start time.
  uint16_t beginYear = 0;
  uint16_t beginMonth = 0;
  uint16_t beginDay = 0;
  uint16_t startHour = 0;
  uint16_t startMinute = 0;
};

class Com {
 public:
  virtual ~Com() = default;
  // CoInitialize(null): the HRESULT, S_OK (0) only when this call initialised the apartment.
  virtual int32_t Initialize() = 0;
  virtual void Uninitialize() = 0;

  // OpenSCManagerW(SC_MANAGER_CONNECT), OpenServiceW(name, SERVICE_START | SERVICE_QUERY_STATUS),
  // QueryServiceStatus, and StartServiceW without arguments when the service is not
  // SERVICE_RUNNING. Every failure is ignored; nothing waits for the service to run.
  virtual void StartServiceIfStopped(TextView name) = 0;
  // Saves the task through the Task Scheduler 1.0 interfaces on the calling thread, which must
  // have initialised COM: CoCreateInstance(CLSID_CTaskScheduler, no outer object,
  // CLSCTX_INPROC_SERVER, IID_ITaskScheduler); Activate the task of that name, or NewWorkItem
  // with CLSID_CTask when there is none; set the application, working folder, parameters,
  // account, comment, maximum run time and flags in that order; take trigger 0 (GetTrigger, or
  // CreateTrigger when the task has none) and set it to TASK_EVENT_TRIGGER_AT_LOGON (a 48-byte
  // TASK_TRIGGER: the begin date and start time, every other field 0); IPersistFile::Save(no
  // file name, remember). When saving fails the task of that name is deleted again. Returns S_OK
  // or the HRESULT of the call that failed; every interface is released.
  virtual int32_t SaveLogonTask(const LogonTask& task) = 0;
};

}  // namespace prereq
