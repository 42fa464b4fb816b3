/*
 * Runs dialog procedures against in-memory dialogs and carries requests between threads. Showing a
 * dialog registers it under a new handle with the calling thread, runs OnInit and, for a modal
 * one, the user script and a dispatch loop. A request from the dialog's own thread is handled at
 * once; one from another thread is queued until the owning thread dispatches. One mutex guards the
 * live dialogs, the queue and the records written from several threads, and it is released before
 * a dialog procedure or test callback runs.
 */
#include "fakes/fake_ui.h"

#include <algorithm>

namespace prereq::fake {

FakeDialog::FakeDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure& procedure,
                       FakeUserInterface& ui)
    : window{0, 0, layout.width, layout.height},
      layout_(layout),
      owner_(owner),
      procedure_(procedure),
      ui_(ui) {
  // Only ids in the layout get an item; setters ignore other ids and getters report false or an
  // empty result.
  for (const auto& [id, rect] : layout.items) items[id].rect = rect;
}

FakeDialog::Item* FakeDialog::Find(uint32_t id) {
  auto it = items.find(id);
  return it == items.end() ? nullptr : &it->second;
}

void FakeDialog::Type(uint32_t id, TextView text) {
  // Typing changes the text but not the texts history, which holds only what the program set.
  if (Item* item = Find(id)) item->text = Text(text);
}

void FakeDialog::Check(uint32_t id, bool on) {
  if (Item* item = Find(id)) item->checked = on;
}

void FakeDialog::Click(uint32_t id) {
  if (!ended) procedure_.OnCommand(*this, id, win::kBnClicked);
}

void FakeDialog::EndSession(bool ending) {
  if (!ended) procedure_.OnEndSession(*this, ending);
}

void FakeDialog::SizeTo(int32_t width, int32_t height, SizeKind kind) {
  // The top left corner stays; only the right and bottom edges move.
  window.right = window.left + width;
  window.bottom = window.top + height;
  if (!ended) procedure_.OnSize(*this, kind);
}

void FakeDialog::Resize(int32_t width, int32_t height) {
  // With a minimum of 400 by 300, a drag to 100 by 500 gives 400 by 500.
  SizeTo(std::max(width, minTrackWidth), std::max(height, minTrackHeight), SizeKind::Restored);
}

void FakeDialog::Maximize() {
  // Set first, because SizeTo keeps the corner and the window has to start at the work area's
  // origin.
  window = ui_.workArea;
  SizeTo(window.Width(), window.Height(), SizeKind::Maximized);
}

void FakeDialog::Minimize() {
  // A minimised window has an empty client area.
  SizeTo(layout_.frameWidth, layout_.frameHeight, SizeKind::Minimized);
}

void FakeDialog::SetItemText(uint32_t id, TextView text) {
  if (Item* item = Find(id)) {
    item->text = Text(text);
    item->texts.push_back(item->text);
  }
}

bool FakeDialog::ItemTextFits(uint32_t id, TextView text) {
  Item* item = Find(id);
  // At 6 pixels a character, an item 60 wide holds 10 characters; 11 need 66 and do not fit.
  return item != nullptr && static_cast<int32_t>(text.size()) * charWidth <= item->rect.Width();
}

void FakeDialog::SetProgressRange(uint32_t id, uint32_t maximum) {
  // A maximum of 70000 is kept as 65535. Positions are stored as given, not held to this range.
  if (Item* item = Find(id)) item->progressMax = maximum > 0xFFFF ? 0xFFFF : maximum;
}

void FakeDialog::SetProgressPosition(uint32_t id, uint32_t position) {
  if (Item* item = Find(id)) {
    item->progressPos = position;
    item->positions.push_back(position);
  }
}

void FakeDialog::Destroy() {
  // The object itself stays in its owner's hands, so a test can still read it after the window is
  // gone.
  if (destroyed) return;
  destroyed = true;
  ui_.Forget(*this);
}

bool FakeDialog::GetItemText(uint32_t id, Text* text) {
  const Item* item = Find(id);
  if (item == nullptr) {
    text->clear();
    return false;
  }
  // Half the length, rounded down: "abcde" delivers "ab" along with false.
  if (item->unreadable) {
    *text = item->text.substr(0, item->text.size() / 2);
    return false;
  }
  *text = item->text;
  return true;
}

bool FakeDialog::IsItemChecked(uint32_t id) {
  const Item* item = Find(id);
  return item != nullptr && item->checked;
}

Rect FakeDialog::ItemRect(uint32_t id) {
  const Item* item = Find(id);
  return item == nullptr ? Rect() : item->rect;
}

void FakeDialog::MoveItem(uint32_t id, const Rect& rect) {
  if (Item* item = Find(id)) item->rect = rect;
}

void FakeDialog::ShowItem(uint32_t id, bool visible) {
  if (Item* item = Find(id)) item->visible = visible;
}

Rect FakeDialog::ClientRect() {
  return {0, 0, std::max(0, window.Width() - layout_.frameWidth),
          std::max(0, window.Height() - layout_.frameHeight)};
}

void FakeDialog::MoveTo(int32_t left, int32_t top) {
  // The new edges are worked out from the old window before the assignment, so the size is kept.
  window = {left, top, left + window.Width(), top + window.Height()};
}

void FakeDialog::SetMinimumTrackSize(int32_t width, int32_t height) {
  minTrackWidth = width;
  minTrackHeight = height;
}

void FakeDialog::AddSizeGrip(uint32_t id) {
  const Rect client = ClientRect();
  // Unlike the other calls, this creates the item when the id is new. A client area of 300 by 200
  // puts the grip at 283, 183; later resizing does not move it.
  items[id].rect = {client.right - kSizeGripPixels, client.bottom - kSizeGripPixels, client.right,
                    client.bottom};
}

void FakeDialog::End(int32_t code) {
  // The first code wins; a second End changes nothing.
  if (ended) return;
  ended = true;
  endCode = code;
}

int32_t FakeUserInterface::RunModalDialog(uint32_t dialogId, WindowHandle owner,
                                          DialogProcedure& procedure) {
  auto layout = layouts_.find(dialogId);
  if (layout == layouts_.end()) return -1;
  shown.push_back({dialogId, owner});
  last = std::make_unique<FakeDialog>(layout->second, owner, procedure, *this);
  FakeDialog& dialog = *last;
  // Registered before OnInit, so the procedure already has a live handle to pass on to other
  // threads.
  Register(dialog);
  procedure.OnInit(dialog);
  if (user && !dialog.ended) user(dialog);
  // With the default modalWait of 0 the deadline has already come, so the loop below does not run
  // and an open dialog returns kDialogLeftOpen at once.
  const auto deadline = std::chrono::steady_clock::now() + modalWait;
  while (!dialog.ended && std::chrono::steady_clock::now() < deadline) DispatchPending(deadline);
  Forget(dialog);  // the window goes as the modal loop ends
  return dialog.ended ? dialog.endCode : kDialogLeftOpen;
}

WindowHandle FakeUserInterface::CreateModelessDialog(uint32_t dialogId, WindowHandle owner,
                                                     DialogProcedure& procedure) {
  auto layout = layouts_.find(dialogId);
  if (layout == layouts_.end()) return 0;
  shown.push_back({dialogId, owner});
  // Each dialog is allocated on its own, so references to it stay valid as the vector grows.
  modeless.push_back(std::make_unique<FakeDialog>(layout->second, owner, procedure, *this));
  FakeDialog& dialog = *modeless.back();
  const WindowHandle handle = Register(dialog);
  procedure.OnInit(dialog);
  // OnInit may already have destroyed the dialog, and then the handle names nothing.
  return dialog.destroyed ? 0 : handle;
}

WindowHandle FakeUserInterface::Register(FakeDialog& dialog) {
  std::lock_guard<std::mutex> hold(mutex_);
  dialog.handle = nextHandle_;
  // Handles run 0x10010, 0x10020 and so on and are not reused, so a stale one cannot reach a later
  // dialog.
  nextHandle_ += 0x10;
  dialog.thread = std::this_thread::get_id();
  live_[dialog.handle] = &dialog;
  return dialog.handle;
}

void FakeUserInterface::Forget(FakeDialog& dialog) {
  std::lock_guard<std::mutex> hold(mutex_);
  live_.erase(dialog.handle);
  // Waiting requests are marked done but not handled, which wakes their senders and makes
  // SendRequest return false.
  for (auto it = queue_.begin(); it != queue_.end();) {
    if ((*it)->window == dialog.handle) {
      (*it)->done = true;
      it = queue_.erase(it);
    } else {
      ++it;
    }
  }
  changed_.notify_all();
}

// The caller must hold mutex_.
FakeDialog* FakeUserInterface::Live(WindowHandle window) {
  auto it = live_.find(window);
  return it == live_.end() ? nullptr : it->second;
}

bool FakeUserInterface::IsWindow(WindowHandle window) {
  std::lock_guard<std::mutex> hold(mutex_);
  return Live(window) != nullptr;
}

void FakeUserInterface::Handle(FakeDialog& dialog, uint32_t request, uintptr_t value) {
  {
    // Held only for the record: OnRequest may send, post or destroy, and each of these takes the
    // same mutex, which is not recursive.
    std::lock_guard<std::mutex> hold(mutex_);
    requestThreads.push_back(std::this_thread::get_id());
  }
  dialog.Procedure().OnRequest(dialog, request, value);
  if (afterRequest && !dialog.ended && !dialog.destroyed) afterRequest(dialog);
}

bool FakeUserInterface::SendRequest(WindowHandle window, uint32_t request, uintptr_t value) {
  std::unique_lock<std::mutex> hold(mutex_);
  FakeDialog* dialog = Live(window);
  if (dialog == nullptr) return false;
  // Queueing here would make the thread wait for itself, so the request is handled directly.
  if (dialog->thread == std::this_thread::get_id()) {
    hold.unlock();
    Handle(*dialog, request, value);
    return true;
  }
  // Shared by sender and dispatcher, so the entry outlives a sender that gives up while the
  // request is being handled.
  auto pending = std::make_shared<Pending>(Pending{window, request, value});
  queue_.push_back(pending);
  changed_.notify_all();
  if (!changed_.wait_for(hold, sendLimit, [&] { return pending->done; })) {
    // On Windows this thread would wait for ever: the dialog's thread never dispatched.
    ++unansweredSends;
    // The entry is missing from the queue if the dialog's thread has already taken it; otherwise
    // it is removed so that it is not handled later.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (*it == pending) {
        queue_.erase(it);
        break;
      }
    }
    return false;
  }
  return pending->handled;
}

bool FakeUserInterface::PostRequest(WindowHandle window, uint32_t request, uintptr_t value) {
  std::lock_guard<std::mutex> hold(mutex_);
  if (Live(window) == nullptr) return false;
  queue_.push_back(std::make_shared<Pending>(Pending{window, request, value}));
  changed_.notify_all();
  return true;
}

void FakeUserInterface::DispatchPending(std::chrono::steady_clock::time_point deadline) {
  std::unique_lock<std::mutex> hold(mutex_);
  const auto mine = [this](const std::shared_ptr<Pending>& p) {
    FakeDialog* dialog = Live(p->window);
    return dialog != nullptr && dialog->thread == std::this_thread::get_id();
  };
  const auto any = [&] {
    for (const auto& p : queue_) {
      if (mine(p)) return true;
    }
    return false;
  };
  // The result is not needed: after a timeout the loop below finds nothing and returns. A deadline
  // of now makes this a plain poll.
  changed_.wait_until(hold, deadline, any);
  while (true) {
    std::shared_ptr<Pending> next;
    // The search starts again from the front each time, because the queue can change while the
    // mutex is released. Requests queued during handling are therefore taken in the same call.
    for (auto it = queue_.begin(); it != queue_.end(); ++it) {
      if (mine(*it)) {
        next = *it;
        queue_.erase(it);
        break;
      }
    }
    if (!next) return;
    // Not null: the search found this dialog live under the same hold of the mutex.
    FakeDialog* dialog = Live(next->window);
    hold.unlock();
    Handle(*dialog, next->request, next->value);
    hold.lock();
    // Set only after the procedure has returned, so a sender resumes once its request is finished.
    next->done = true;
    next->handled = true;
    changed_.notify_all();
  }
}

void FakeUserInterface::DispatchMessagesUntilEnded(Thread& thread) {
  ++pumps;
  while (thread.Wait(0) != win::kWaitObject0) {
    DispatchPending(std::chrono::steady_clock::now() + std::chrono::milliseconds(1));
  }
  // Picks up requests posted between the last dispatch and the end of the thread.
  DispatchPending(std::chrono::steady_clock::now());
}

WindowHandle FakeUserInterface::ParentOrOwner(WindowHandle window) {
  std::lock_guard<std::mutex> hold(mutex_);
  // A live dialog answers with its own owner, even when parentOrOwner has an entry for the same
  // handle.
  if (FakeDialog* dialog = Live(window)) return dialog->Owner();
  auto it = parentOrOwner.find(window);
  return it == parentOrOwner.end() ? 0 : it->second;
}

int32_t FakeUserInterface::MessageBox(WindowHandle owner, TextView text, TextView caption,
                                      uint32_t style) {
  {
    // Released before answerBox runs, so the callback may use this object again.
    std::lock_guard<std::mutex> hold(mutex_);
    boxes.push_back({owner, Text(text), Text(caption), style});
  }
  return answerBox ? answerBox(text, caption, style) : 0;
}

namespace {

class FakeTaskbarList final : public TaskbarList {
 public:
  // Keeps a reference, so the user interface must outlive the taskbar list.
  explicit FakeTaskbarList(FakeUserInterface& ui) : ui_(ui) {}
  void SetProgressValue(WindowHandle window, uint64_t completed, uint64_t total) override {
    ui_.RecordTaskbarCall({window, false, completed, total, 0, std::this_thread::get_id()});
  }
  void SetProgressState(WindowHandle window, uint32_t state) override {
    ui_.RecordTaskbarCall({window, true, 0, 0, state, std::this_thread::get_id()});
  }

 private:
  FakeUserInterface& ui_;
};

}  // namespace

std::unique_ptr<TaskbarList> FakeUserInterface::CreateTaskbarList() {
  if (!taskbarAvailable) return nullptr;
  return std::make_unique<FakeTaskbarList>(*this);
}

void FakeUserInterface::RecordTaskbarCall(const TaskbarCall& call) {
  std::lock_guard<std::mutex> hold(mutex_);
  taskbarCalls.push_back(call);
}

bool FakeUserInterface::VisibleWindowRect(WindowHandle window, Rect* rect) {
  auto it = visibleWindows.find(window);
  if (window == 0 || it == visibleWindows.end()) return false;
  *rect = it->second;
  return true;
}

}  // namespace prereq::fake
