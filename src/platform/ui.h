// Windows user interface (user32): dialogs from the program's own resources driven by a
// portable dialog procedure, and the windows a dialog is placed against. The string table is
// read through the process family.
#pragma once

#include <cstdint>

#include "platform/types.h"

namespace prereq {

namespace win {
constexpr uint32_t kIdOk = 1;
constexpr uint32_t kIdCancel = 2;
constexpr uint32_t kBnClicked = 0;
}  // namespace win

struct Rect {
  int32_t left = 0;
  int32_t top = 0;
  int32_t right = 0;
  int32_t bottom = 0;
  int32_t Width() const { return right - left; }
  int32_t Height() const { return bottom - top; }
  bool operator==(const Rect& other) const {
    return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
  }
};

// How the window's size changed (WM_SIZE).
enum class SizeKind { Restored, Minimized, Maximized };

// An open dialog as its procedure sees it; valid during the procedure's calls only. Controls
// are named by their ids in the dialog resource.
class Dialog {
 public:
  virtual ~Dialog() = default;
  // The owner window (GetWindow GW_OWNER); 0 when none.
  virtual WindowHandle Owner() = 0;
  virtual void SetCaption(TextView text) = 0;
  virtual void SetItemText(uint32_t id, TextView text) = 0;
  // GetWindowTextLengthW then GetWindowTextW: false, with what was read, when fewer characters
  // came than the length announced or the control is missing.
  virtual bool GetItemText(uint32_t id, Text* text) = 0;
  // BM_GETCHECK: checked (BST_CHECKED) or not.
  virtual bool IsItemChecked(uint32_t id) = 0;
  virtual void FocusItem(uint32_t id) = 0;
  // The control's rectangle in the dialog's client coordinates; empty for a missing control.
  virtual Rect ItemRect(uint32_t id) = 0;
  // Moves and sizes the control (client coordinates) and repaints it.
  virtual void MoveItem(uint32_t id, const Rect& rect) = 0;
  virtual void ShowItem(uint32_t id, bool visible) = 0;
  // GetClientRect: left and top are 0.
  virtual Rect ClientRect() = 0;
  // GetWindowRect, in screen coordinates.
  virtual Rect WindowRect() = 0;
  // Moves the window's top-left corner (screen coordinates); no resizing, activation or change
  // of Z order.
  virtual void MoveTo(int32_t left, int32_t top) = 0;
  // From now on the user cannot size the window below this (WM_GETMINMAXINFO).
  virtual void SetMinimumTrackSize(int32_t width, int32_t height) = 0;
  // A size grip (a scroll bar with SBS_SIZEGRIP) of the system's size, made with this id in the
  // bottom-right corner of the client area.
  virtual void AddSizeGrip(uint32_t id) = 0;
  // EndDialog: the modal loop ends and RunModalDialog returns the code.
  virtual void End(int32_t code) = 0;
};

// The dialog procedure, in portable terms.
class DialogProcedure {
 public:
  virtual ~DialogProcedure() = default;
  // WM_INITDIALOG; true lets the system put the focus on the first control that takes it.
  virtual bool OnInit(Dialog& dialog) = 0;
  // WM_COMMAND: a button's id with its notification (win::kBnClicked); Return sends kIdOk, and
  // Escape and the close box send kIdCancel.
  virtual void OnCommand(Dialog& dialog, uint32_t id, uint32_t notification) = 0;
  // WM_SIZE, after the window's size has changed.
  virtual void OnSize(Dialog& dialog, SizeKind kind) {}
};

class UserInterface {
 public:
  virtual ~UserInterface() = default;
  // DialogBoxParamW with the program's own dialog resource: the code given to End, or -1 when
  // the dialog could not be made (no such resource, no display).
  virtual int32_t RunModalDialog(uint32_t dialogId, WindowHandle owner,
                                 DialogProcedure& procedure) = 0;
  // GetActiveWindow (of the calling thread) and GetForegroundWindow; 0 when none.
  virtual WindowHandle ActiveWindow() = 0;
  virtual WindowHandle ForegroundWindow() = 0;
  // True with the window's rectangle (screen coordinates) when it exists, is visible and is not
  // minimised; *rect is not touched otherwise.
  virtual bool VisibleWindowRect(WindowHandle window, Rect* rect) = 0;
  // SystemParametersInfoW SPI_GETWORKAREA: the primary screen without the taskbar.
  virtual Rect WorkArea() = 0;
  // MessageBeep(0xFFFFFFFF): the simple beep.
  virtual void Beep() = 0;
};

}  // namespace prereq
