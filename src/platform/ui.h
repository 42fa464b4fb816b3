// Windows user interface (user32, comctl32): dialogs from the program's own resources driven by
// a portable dialog procedure, modal or modeless, and the windows a dialog is placed against;
// requests to a dialog from other threads, the message pump, message boxes, and the progress
// on a taskbar button. The string table is read through the process family.
#pragma once

#include <cstdint>
#include <memory>

#include "platform/sync.h"
#include "platform/types.h"

namespace prereq {

namespace win {
constexpr uint32_t kIdOk = 1;
constexpr uint32_t kIdCancel = 2;
constexpr uint32_t kBnClicked = 0;
constexpr int32_t kIdYes = 6;
constexpr int32_t kIdNo = 7;
constexpr uint32_t kMbYesNo = 0x4;
constexpr uint32_t kMbIconInformation = 0x40;
constexpr uint32_t kMbDefButton2 = 0x100;
constexpr uint32_t kTbpfNoProgress = 0;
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
  // The control takes the focus as the dialog gives it (WM_NEXTDLGCTL): a push button becomes
  // the default one, which Return presses.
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

  // The dialog's own window, which other threads name in their requests.
  virtual WindowHandle Window() = 0;
  // DestroyWindow, for a modeless dialog: the window goes now, on its own thread.
  virtual void Destroy() = 0;
  // Paints the window and its controls now (RedrawWindow RDW_UPDATENOW), for a thread that will
  // not dispatch messages for a while.
  virtual void PaintNow() = 0;
  // The program's icon resource loaded with LoadImageW at the SM_CXICON x SM_CYICON and the
  // SM_CXSMICON x SM_CYSMICON sizes of the window's DPI (GetSystemMetricsForDpi where Windows
  // has it), set with WM_SETICON as the big and the small icon, and loaded again when the window
  // moves to a monitor of another DPI; the icons are destroyed with the dialog.
  virtual void SetIcons(uint32_t iconId) = 0;
  // Whether the text, drawn in the control's font (GetTextExtentPoint32W), fits the width of
  // its client area; false for a missing control.
  virtual bool ItemTextFits(uint32_t id, TextView text) = 0;
  // A progress bar: PBM_SETRANGE from 0 to maximum (the maximum in the high word, so at most
  // 65535), and PBM_SETPOS.
  virtual void SetProgressRange(uint32_t id, uint32_t maximum) = 0;
  virtual void SetProgressPosition(uint32_t id, uint32_t position) = 0;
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
  // WM_ENDSESSION: ending is false when the shutdown was called off after all.
  virtual void OnEndSession(Dialog& dialog, bool ending) {}
  // A request of SendRequest or PostRequest, on the dialog's own thread.
  virtual void OnRequest(Dialog& dialog, uint32_t request, uintptr_t value) {}
};

// ITaskbarList3 of the taskbar: the progress shown on a top-level window's button.
class TaskbarList {
 public:
  virtual ~TaskbarList() = default;  // releases the interface
  virtual void SetProgressValue(WindowHandle window, uint64_t completed, uint64_t total) = 0;
  // TBPF_NOPROGRESS, TBPF_NORMAL, ...
  virtual void SetProgressState(WindowHandle window, uint32_t state) = 0;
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

  // CreateDialogParamW with the program's own dialog resource: a modeless dialog of the calling
  // thread, which must dispatch its messages; the procedure serves it until it is destroyed (by
  // Dialog::Destroy, or when its thread ends). 0 when the dialog could not be made.
  virtual WindowHandle CreateModelessDialog(uint32_t dialogId, WindowHandle owner,
                                            DialogProcedure& procedure) = 0;
  virtual bool IsWindow(WindowHandle window) = 0;
  // From any thread: hands the request to the dialog's procedure on the dialog's own thread
  // (SendMessageW of a private message, WM_APP + 1) and returns once it has been handled. From
  // another thread that thread must be dispatching messages (a modal loop, or
  // DispatchMessagesUntilEnded). False at once when the dialog is gone.
  virtual bool SendRequest(WindowHandle dialog, uint32_t request, uintptr_t value) = 0;
  // The same by PostMessageW: returns at once; false when the dialog is gone.
  virtual bool PostRequest(WindowHandle dialog, uint32_t request, uintptr_t value) = 0;
  // The parent of a child window (WS_CHILD), otherwise the owner; 0 when none.
  virtual WindowHandle ParentOrOwner(WindowHandle window) = 0;
  // MessageBoxW, modal on the calling thread: the button's id (IDYES, IDNO, ...), IDCANCEL when
  // closed another way, 0 or -1 when no box could be shown.
  virtual int32_t MessageBox(WindowHandle owner, TextView text, TextView caption,
                             uint32_t style) = 0;
  // The calling thread dispatches its window messages until the thread has ended:
  // MsgWaitForMultipleObjects on the thread (no time limit, wake mask QS_ALLINPUT |
  // QS_ALLPOSTMESSAGE of the classic values, 0x1FF), and on input every waiting message taken
  // with PeekMessageW, translated and dispatched. Returns when the thread has ended or the wait
  // failed.
  virtual void DispatchMessagesUntilEnded(Thread& thread) = 0;
  // CoCreateInstance(CLSID_TaskbarList, in-process server, IID_ITaskbarList3) and HrInit, on a
  // thread that has initialised COM; null when either fails.
  virtual std::unique_ptr<TaskbarList> CreateTaskbarList() = 0;
};

}  // namespace prereq
