// Work on a thread of its own while the calling thread keeps its windows alive.
#pragma once

#include <functional>

#include "platform/sync.h"
#include "platform/ui.h"

namespace prereq {

// Runs job on a new thread and returns once that thread has ended; meanwhile the calling thread
// dispatches its window messages, so its windows repaint, move and answer other threads. When no
// thread can be made the job runs here.
void RunWithMessagePump(Sync& sync, UserInterface& ui, const std::function<void()>& job);

// Dispatches the calling thread's window messages until the worker has ended, then waits for it
// for good: a request the worker sends meanwhile is answered.
void PumpUntilEnded(UserInterface& ui, Thread& worker);

}  // namespace prereq
