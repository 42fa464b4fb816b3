#include "app/prerequisite_run.h"

#include "app/chainer_app.h"
#include "reboot/interboot_context_store.h"

namespace prereq {

int32_t RunPrerequisites(ChainerApp& app, PrereqList& list) {
  InterbootContextStore store(app.GetPlatform().registry, kInterbootContextKey);
  int32_t result = kResultDone;
  bool keepContext = false;

  if (list.Count() != 0) {
    // Searching, the engine's passes and the reboot judgement come with the detection and
    // engine work; a list of prerequisites is not read before then.
  }

  // The values recorded for the run after a restart survive only while a reboot is pending.
  if (!keepContext) store.DeleteKey();
  return result;
}

}  // namespace prereq
