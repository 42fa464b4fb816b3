// Dialogs without a screen: a dialog is made from a layout given by the test, its procedure runs
// as on Windows, and a script plays the user (typing, checking, clicking, resizing).
#pragma once

#include <functional>
#include <map>
#include <memory>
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
    bool unreadable = false;  // GetItemText delivers only part of the text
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

  // What the dialog shows and did.
  Text caption;
  std::map<uint32_t, Item> items;
  Rect window;  // screen coordinates
  uint32_t focused = 0;
  int32_t minTrackWidth = 0;
  int32_t minTrackHeight = 0;
  bool ended = false;
  int32_t endCode = 0;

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

 private:
  std::map<uint32_t, DialogLayout> layouts_;
};

}  // namespace prereq::fake
