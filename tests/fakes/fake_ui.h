// Dialogs without a screen: a dialog is made from a layout given by the test, its procedure runs
// as on Windows, and a script plays the user (typing, checking, clicking, resizing). Requests
// from other threads wait, as on Windows, until the dialog's own thread dispatches: in a modal
// loop or in DispatchMessagesUntilEnded.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/ui.h"

namespace prereq::fake {

// What RunModalDialog returns when the user script leaves the dialog open (on Windows the
// modal loop would wait for ever).
constexpr int32_t kDialogLeftOpen = -2;
// The size of a size grip, as the system metrics give it.
constexpr int32_t kSizeGripPixels = 17;

// A dialog resource as the fake shows it: the window's size and frame, the controls' places.
struct DialogLayout {
  int32_t width = 0;  // the whole window, frame included
  int32_t height = 0;
  int32_t frameWidth = 8;          // window width less client width
  int32_t frameHeight = 31;        // window height less client height (caption and borders)
  std::map<uint32_t, Rect> items;  // client coordinates
};

class FakeUserInterface;

class FakeDialog final : public Dialog {
 public:
  struct Item {
    Rect rect;
    Text text;
    bool checked = false;
    bool visible = true;
    bool unreadable = false;     // GetItemText delivers only part of the text
    std::vector<Text> texts;     // every text set, in order
    uint32_t progressMax = 100;  // a progress bar's range starts at 0 to 100
    uint32_t progressPos = 0;
    std::vector<uint32_t> positions;  // every position set, in order
  };

  FakeDialog(const DialogLayout& layout, WindowHandle owner, DialogProcedure& procedure,
             FakeUserInterface& ui);

  // The user.
  void Type(uint32_t id, TextView text);
  void Check(uint32_t id, bool on);
  void Click(uint32_t id);  // also Return (kIdOk) and Escape or the close box (kIdCancel)
  // Drags a border to this window size, held at the minimum track size; OnSize follows.
  void Resize(int32_t width, int32_t height);
  void Maximize();  // the window fills the work area
  void Minimize();
  // Windows tells the program that the session ends (WM_ENDSESSION), or that it goes on.
  void EndSession(bool ending);

  // What the dialog shows and did.
  Text caption;
  std::map<uint32_t, Item> items;
  Rect window;  // screen coordinates
  uint32_t focused = 0;
  int32_t minTrackWidth = 0;
  int32_t minTrackHeight = 0;
  bool ended = false;
  int32_t endCode = 0;
  bool destroyed = false;
  uint32_t iconId = 0;
  int32_t charWidth = 6;
  int paints = 0;
  WindowHandle handle = 0;
  std::thread::id thread;  // the dialog's own thread

  WindowHandle Owner() override { return owner_; }
  void SetCaption(TextView text) override { caption = Text(text); }
  void SetItemText(uint32_t id, TextView text) override;
  bool GetItemText(uint32_t id, Text* text) override;
  bool IsItemChecked(uint32_t id) override;
  void FocusItem(uint32_t id) override { focused = id; }
  Rect ItemRect(uint32_t id) override;
  void MoveItem(uint32_t id, const Rect& rect) override;
  void ShowItem(uint32_t id, bool visible) override;
  Rect ClientRect() override;
  Rect WindowRect() override { return window; }
  void MoveTo(int32_t left, int32_t top) override;
  void SetMinimumTrackSize(int32_t width, int32_t height) override;
  void AddSizeGrip(uint32_t id) override;
  void End(int32_t code) override;
  WindowHandle Window() override { return handle; }
  void Destroy() override;
  void PaintNow() override { ++paints; }
  void SetIcons(uint32_t id) override { iconId = id; }
  // Every character is charWidth pixels wide.
  bool ItemTextFits(uint32_t id, TextView text) override;
  void SetProgressRange(uint32_t id, uint32_t maximum) override;
  void SetProgressPosition(uint32_t id, uint32_t position) override;

  DialogProcedure& Procedure() { return procedure_; }

 private:
  void SizeTo(int32_t width, int32_t height, SizeKind kind);
  Item* Find(uint32_t id);

  DialogLayout layout_;
  WindowHandle owner_;
  DialogProcedure& procedure_;
  FakeUserInterface& ui_;
};

class FakeUserInterface final : public UserInterface {
 public:
  void AddDialog(uint32_t dialogId, DialogLayout layout) { layouts_[dialogId] = layout; }

  // The world the dialogs meet.
  WindowHandle active = 0;
  WindowHandle foreground = 0;
  std::map<WindowHandle, Rect> visibleWindows;  // exist, are visible and are not minimised
  Rect workArea{0, 0, 1024, 738};
  // Plays the user once OnInit has returned.
  std::function<void(FakeDialog&)> user;

  // What happened.
  struct Shown {
    uint32_t dialogId;
    WindowHandle owner;
  };
  std::vector<Shown> shown;
  int beeps = 0;
  // The last dialog shown, as it was when it ended.
  std::unique_ptr<FakeDialog> last;

  int32_t RunModalDialog(uint32_t dialogId, WindowHandle owner,
                         DialogProcedure& procedure) override;
  WindowHandle ActiveWindow() override { return active; }
  WindowHandle ForegroundWindow() override { return foreground; }
  bool VisibleWindowRect(WindowHandle window, Rect* rect) override;
  Rect WorkArea() override { return workArea; }
  void Beep() override { ++beeps; }

  // How long a modal loop left open by the user script goes on handling requests of other
  // threads before it gives up (kDialogLeftOpen; on Windows it would wait for ever); and how long
  // a request of another thread waits for the dialog's thread to dispatch before it counts as
  // unanswered.
  std::chrono::milliseconds modalWait{0};
  std::chrono::milliseconds sendLimit{10000};
  // Runs on the dialog's thread after each request it handled: a user who acts at that moment.
  std::function<void(FakeDialog&)> afterRequest;
  // Parents and owners of windows that are not the fake's dialogs.
  std::map<WindowHandle, WindowHandle> parentOrOwner;
  // Answers MessageBox; unset, no box can be shown (0).
  std::function<int32_t(TextView text, TextView caption, uint32_t style)> answerBox;
  bool taskbarAvailable = true;

  struct Box {
    WindowHandle owner;
    Text text;
    Text caption;
    uint32_t style;
  };
  struct TaskbarCall {
    WindowHandle window;
    bool isState;  // SetProgressState, else SetProgressValue
    uint64_t completed;
    uint64_t total;
    uint32_t state;
    std::thread::id thread;
  };
  // Read them once the threads that call have ended.
  std::vector<Box> boxes;
  std::vector<TaskbarCall> taskbarCalls;
  std::vector<std::unique_ptr<FakeDialog>> modeless;  // every modeless dialog made, in order
  int pumps = 0;
  int unansweredSends = 0;
  std::vector<std::thread::id> requestThreads;  // where each request was handled

  WindowHandle CreateModelessDialog(uint32_t dialogId, WindowHandle owner,
                                    DialogProcedure& procedure) override;
  bool IsWindow(WindowHandle window) override;
  bool SendRequest(WindowHandle dialog, uint32_t request, uintptr_t value) override;
  bool PostRequest(WindowHandle dialog, uint32_t request, uintptr_t value) override;
  WindowHandle ParentOrOwner(WindowHandle window) override;
  int32_t MessageBox(WindowHandle owner, TextView text, TextView caption, uint32_t style) override;
  void DispatchMessagesUntilEnded(Thread& thread) override;
  std::unique_ptr<TaskbarList> CreateTaskbarList() override;

  void RecordTaskbarCall(const TaskbarCall& call);
  // The dialog is gone: requests waiting for it fail.
  void Forget(FakeDialog& dialog);

 private:
  struct Pending {
    WindowHandle window;
    uint32_t request;
    uintptr_t value;
    bool done = false;
    bool handled = false;
  };

  WindowHandle Register(FakeDialog& dialog);
  FakeDialog* Live(WindowHandle window);
  void Handle(FakeDialog& dialog, uint32_t request, uintptr_t value);
  // Handles this thread's waiting requests, first waiting up to the deadline for one to come.
  void DispatchPending(std::chrono::steady_clock::time_point deadline);

  std::map<uint32_t, DialogLayout> layouts_;
  std::mutex mutex_;  // guards what the threads share: the live dialogs, the queue, the records
  std::condition_variable changed_;
  std::map<WindowHandle, FakeDialog*> live_;
  std::deque<std::shared_ptr<Pending>> queue_;
  WindowHandle nextHandle_ = 0x10010;
};

}  // namespace prereq::fake
