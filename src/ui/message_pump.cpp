#include "ui/message_pump.h"

namespace prereq {

void RunWithMessagePump(Sync& sync, UserInterface& ui, const std::function<void()>& job) {
  uint32_t error = 0;
  std::unique_ptr<Thread> worker = sync.CreateThread(
      [&job] {
        job();
        return 0u;
      },
      &error);
  if (!worker) {
    job();
    return;
  }
  PumpUntilEnded(ui, *worker);
}

void PumpUntilEnded(UserInterface& ui, Thread& worker) {
  ui.DispatchMessagesUntilEnded(worker);
  // A failed wait leaves the pump early; the worker may still hold references into the caller.
  worker.Wait(win::kInfinite);
}

}  // namespace prereq
