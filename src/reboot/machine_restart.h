// Restarting Windows when a prerequisite demands it, after the user's consent outside silent
// mode.
#pragma once

#include "machine/os_facts.h"
#include "machine/value_formatter.h"
#include "platform/process.h"
#include "reboot/reboot_question.h"

namespace prereq {

// The privilege a process needs to restart Windows, and what the restart tells Windows.
constexpr char16_t kShutdownPrivilege[] = u"SeShutdownPrivilege";
constexpr uint32_t kRestartFlags = win::kEwxReboot | win::kEwxForce;
constexpr uint32_t kRestartReason = win::kShtdnReasonFlagPlanned |
                                    win::kShtdnReasonMajorApplication |
                                    win::kShtdnReasonMinorInstallation;

struct RebootServices {
  Process& process;
  OsFacts& os;
  ValueFormatter& formatter;
  RebootQuestion* question;  // null: no window can ask, which is no consent
};

enum class RebootOutcome {
  Restarting,  // Windows accepted the restart; it goes on asynchronously
  Refused,     // the user gave no explicit Yes: nothing was restarted
  Failed,      // no privilege, or Windows did not accept
};

// Outside silent mode asks first: anything but an explicit Yes is a refusal and restarts
// nothing. Then RestartMachine.
RebootOutcome RequestReboot(const RebootServices& services, bool silent);

// Asks Windows to restart now: on NT with the shutdown privilege enabled first (no restart
// without it); on the Windows 9x family after ending every shell process run from the Windows
// folder. True when Windows accepted.
bool RestartMachine(const RebootServices& services);

}  // namespace prereq
