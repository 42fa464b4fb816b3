#include "platform/win32/ui_win32.h"

#include <vector>

#include "platform/win32/win32_api.h"

static_assert(prereq::win::kIdOk == IDOK);
static_assert(prereq::win::kIdCancel == IDCANCEL);
static_assert(prereq::win::kBnClicked == BN_CLICKED);
static_assert(prereq::win::kIdYes == IDYES);
static_assert(prereq::win::kIdNo == IDNO);
static_assert(prereq::win::kMbYesNo == MB_YESNO);
static_assert(prereq::win::kMbIconInformation == MB_ICONINFORMATION);
static_assert(prereq::win::kMbDefButton2 == MB_DEFBUTTON2);

namespace prereq::win32 {
namespace {

HWND Hwnd(WindowHandle window) { return reinterpret_cast<HWND>(window); }
WindowHandle HandleOf(HWND window) { return reinterpret_cast<WindowHandle>(window); }
Rect RectOf(const RECT& r) { return {r.left, r.top, r.right, r.bottom}; }

// Requests from other threads. Not WM_USER + 1: in a dialog that is DM_SETDEFID.
constexpr UINT kRequestMessage = WM_APP + 1;
// WM_DPICHANGED, which the headers name only for newer targets than ours.
constexpr UINT kDpiChangedMessage = 0x02E0;

// The progress bar's class comes from comctl32, which most runs never load.
LateBound<decltype(&InitCommonControlsEx)> g_initCommonControls{L"comctl32.dll",
                                                                "InitCommonControlsEx"};

// Per-monitor DPI (Windows 10 1607 and later); without them the system's metrics hold, which a
// system-aware program gets at the system's DPI.
using GetDpiForWindowFunction = UINT(WINAPI*)(HWND);
using GetSystemMetricsForDpiFunction = int(WINAPI*)(int, UINT);
LateBound<GetDpiForWindowFunction> g_dpiForWindow{L"user32.dll", "GetDpiForWindow"};
LateBound<GetSystemMetricsForDpiFunction> g_metricsForDpi{L"user32.dll", "GetSystemMetricsForDpi"};

// The measuring of a text: gdi32 is no import of the program (user32 loads it for its own use).
LateBound<decltype(&SelectObject)> g_selectObject{L"gdi32.dll", "SelectObject"};
LateBound<decltype(&GetTextExtentPoint32W)> g_textExtent{L"gdi32.dll", "GetTextExtentPoint32W"};

// A system metric at the DPI of the window's monitor.
int MetricOf(HWND window, int index) {
  auto dpiOf = g_dpiForWindow.Get();
  auto metricFor = g_metricsForDpi.Get();
  const UINT dpi = dpiOf != nullptr ? dpiOf(window) : 0;
  if (metricFor != nullptr && dpi != 0) return metricFor(index, dpi);
  return GetSystemMetrics(index);
}

// Registers the progress bar class before a dialog that holds one is made.
void RegisterCommonControls() {
  if (auto init = g_initCommonControls.Get()) {
    INITCOMMONCONTROLSEX classes{sizeof classes, ICC_PROGRESS_CLASS};
    init(&classes);
  }
}

// The open dialog: its window, the minimum size its procedure asked for, the icons it loaded.
class Win32Dialog final : public Dialog {
 public:
  // A modeless dialog's object belongs to its window and goes with it.
  Win32Dialog(DialogProcedure& procedure, bool modeless)
      : procedure_(procedure), modeless_(modeless) {}
  ~Win32Dialog() override {
    for (HICON icon : icons_) {
      if (icon != nullptr) DestroyIcon(icon);
    }
  }
  DialogProcedure& Procedure() { return procedure_; }
  bool Modeless() const { return modeless_; }
  void Attach(HWND window) {
    window_ = window;
    if (attachedMark_ != nullptr) *attachedMark_ = true;
  }
  // Where Attach notes that the window took the object over; null: nowhere.
  void MarkAttachIn(bool* mark) { attachedMark_ = mark; }
  // Answers WM_GETMINMAXINFO; false when no minimum was set.
  bool LimitTracking(MINMAXINFO* info) const {
    if (minWidth_ == 0 && minHeight_ == 0) return false;
    info->ptMinTrackSize.x = minWidth_;
    info->ptMinTrackSize.y = minHeight_;
    return true;
  }

  WindowHandle Owner() override { return HandleOf(GetWindow(window_, GW_OWNER)); }
  void SetCaption(TextView text) override { SetWindowTextW(window_, Wide(text).c_str()); }
  void SetItemText(uint32_t id, TextView text) override {
    SetDlgItemTextW(window_, static_cast<int>(id), Wide(text).c_str());
  }
  bool GetItemText(uint32_t id, Text* text) override {
    text->clear();
    HWND item = GetDlgItem(window_, static_cast<int>(id));
    if (item == nullptr) return false;
    const int length = GetWindowTextLengthW(item);
    std::vector<wchar_t> buffer(static_cast<size_t>(length) + 1);
    // The copy holds at most the buffer less its terminator; a shorter one is incomplete.
    const int copied = GetWindowTextW(item, buffer.data(), length + 1);
    *text = FromWide(buffer.data(), copied > 0 ? static_cast<size_t>(copied) : 0);
    SecureZeroMemory(buffer.data(), buffer.size() * sizeof(wchar_t));  // a password field's too
    return copied >= length;
  }
  bool IsItemChecked(uint32_t id) override {
    return IsDlgButtonChecked(window_, static_cast<int>(id)) == BST_CHECKED;
  }
  // WM_NEXTDLGCTL rather than SetFocus: the dialog keeps the focus it notes for its activation,
  // and a push button that takes the focus becomes the one Return presses.
  void FocusItem(uint32_t id) override {
    HWND item = GetDlgItem(window_, static_cast<int>(id));
    if (item != nullptr) SendMessageW(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(item), TRUE);
  }
  Rect ItemRect(uint32_t id) override {
    HWND item = GetDlgItem(window_, static_cast<int>(id));
    RECT r{};
    if (item == nullptr || !GetWindowRect(item, &r)) return Rect();
    MapWindowPoints(nullptr, window_, reinterpret_cast<POINT*>(&r), 2);
    return RectOf(r);
  }
  void MoveItem(uint32_t id, const Rect& rect) override {
    MoveWindow(GetDlgItem(window_, static_cast<int>(id)), rect.left, rect.top, rect.Width(),
               rect.Height(), TRUE);
  }
  void ShowItem(uint32_t id, bool visible) override {
    ShowWindow(GetDlgItem(window_, static_cast<int>(id)), visible ? SW_SHOW : SW_HIDE);
  }
  Rect ClientRect() override {
    RECT r{};
    GetClientRect(window_, &r);
    return RectOf(r);
  }
  Rect WindowRect() override {
    RECT r{};
    GetWindowRect(window_, &r);
    return RectOf(r);
  }
  void MoveTo(int32_t left, int32_t top) override {
    SetWindowPos(window_, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  void SetMinimumTrackSize(int32_t width, int32_t height) override {
    minWidth_ = width;
    minHeight_ = height;
  }
  void AddSizeGrip(uint32_t id) override {
    RECT client{};
    GetClientRect(window_, &client);
    const int width = MetricOf(window_, SM_CXVSCROLL);
    const int height = MetricOf(window_, SM_CYHSCROLL);
    CreateWindowExW(0, L"SCROLLBAR", nullptr, WS_CHILD | WS_VISIBLE | SBS_SIZEGRIP,
                    client.right - width, client.bottom - height, width, height, window_,
                    reinterpret_cast<HMENU>(static_cast<UINT_PTR>(id)), GetModuleHandleW(nullptr),
                    nullptr);
  }
  void End(int32_t code) override { EndDialog(window_, code); }
  WindowHandle Window() override { return HandleOf(window_); }
  void Destroy() override { DestroyWindow(window_); }
  void PaintNow() override {
    RedrawWindow(window_, nullptr, nullptr,
                 RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN | RDW_UPDATENOW);
  }
  void SetIcons(uint32_t iconId) override {
    iconId_ = iconId;
    const int sizes[2][2] = {{MetricOf(window_, SM_CXICON), MetricOf(window_, SM_CYICON)},
                             {MetricOf(window_, SM_CXSMICON), MetricOf(window_, SM_CYSMICON)}};
    const WPARAM kinds[2] = {ICON_BIG, ICON_SMALL};
    for (int i = 0; i < 2; ++i) {
      HICON icon =
          static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(iconId),
                                        IMAGE_ICON, sizes[i][0], sizes[i][1], LR_DEFAULTCOLOR));
      SendMessageW(window_, WM_SETICON, kinds[i], reinterpret_cast<LPARAM>(icon));
      if (icons_[i] != nullptr) DestroyIcon(icons_[i]);
      icons_[i] = icon;
    }
  }
  // The window moved to a monitor of another DPI: the icons are loaded again at its sizes.
  void ReloadIcons() {
    if (iconId_ != 0) SetIcons(iconId_);
  }
  bool ItemTextFits(uint32_t id, TextView text) override {
    HWND item = GetDlgItem(window_, static_cast<int>(id));
    RECT client{};
    if (item == nullptr || !GetClientRect(item, &client)) return false;
    auto select = g_selectObject.Get();
    auto measure = g_textExtent.Get();
    if (select == nullptr || measure == nullptr) return false;
    HDC dc = GetDC(item);
    if (dc == nullptr) return false;
    // The control's own font; without one it draws with the system font the DC starts with.
    auto font = reinterpret_cast<HFONT>(SendMessageW(item, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font != nullptr ? select(dc, font) : nullptr;
    const std::wstring wide = Wide(text);
    SIZE size{};
    const BOOL measured = measure(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
    if (previous != nullptr) select(dc, previous);
    ReleaseDC(item, dc);
    return measured != FALSE && size.cx <= client.right - client.left;
  }
  void SetProgressRange(uint32_t id, uint32_t maximum) override {
    const WORD high = static_cast<WORD>(maximum > 0xFFFF ? 0xFFFF : maximum);
    SendDlgItemMessageW(window_, static_cast<int>(id), PBM_SETRANGE, 0, MAKELPARAM(0, high));
  }
  void SetProgressPosition(uint32_t id, uint32_t position) override {
    SendDlgItemMessageW(window_, static_cast<int>(id), PBM_SETPOS, position, 0);
  }

 private:
  DialogProcedure& procedure_;
  bool modeless_;
  bool* attachedMark_ = nullptr;
  HWND window_ = nullptr;
  HICON icons_[2] = {nullptr, nullptr};
  uint32_t iconId_ = 0;
  int32_t minWidth_ = 0;
  int32_t minHeight_ = 0;
};

// The one dialog procedure of the program: hands each message to the portable procedure of the
// dialog it belongs to, found through DWLP_USER from WM_INITDIALOG on.
INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_INITDIALOG) {
    auto* dialog = reinterpret_cast<Win32Dialog*>(lParam);
    SetWindowLongPtrW(window, DWLP_USER, lParam);
    dialog->Attach(window);
    return dialog->Procedure().OnInit(*dialog) ? TRUE : FALSE;
  }
  auto* dialog = reinterpret_cast<Win32Dialog*>(GetWindowLongPtrW(window, DWLP_USER));
  if (dialog == nullptr) return FALSE;
  switch (message) {
    case kRequestMessage:
      dialog->Procedure().OnRequest(*dialog, static_cast<uint32_t>(wParam),
                                    static_cast<uintptr_t>(lParam));
      return TRUE;
    case WM_ENDSESSION:
      dialog->Procedure().OnEndSession(*dialog, wParam != FALSE);
      SetWindowLongPtrW(window, DWLP_MSGRESULT, 0);
      return TRUE;
    case WM_NCDESTROY:
      SetWindowLongPtrW(window, DWLP_USER, 0);
      if (dialog->Modeless()) delete dialog;
      return FALSE;
    case WM_COMMAND:
      dialog->Procedure().OnCommand(*dialog, LOWORD(wParam), HIWORD(wParam));
      return TRUE;
    case WM_SIZE:
      dialog->Procedure().OnSize(*dialog, wParam == SIZE_MAXIMIZED   ? SizeKind::Maximized
                                          : wParam == SIZE_MINIMIZED ? SizeKind::Minimized
                                                                     : SizeKind::Restored);
      // A dialog does not clip its children: without a redraw of the whole window its
      // background is painted over the controls that moved, and stretched texts keep old pieces.
      RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
      return TRUE;
    case kDpiChangedMessage:
      // The system scales a dialog of a per-monitor aware program itself; the icons are ours.
      dialog->ReloadIcons();
      return FALSE;
    case WM_GETMINMAXINFO:
      return dialog->LimitTracking(reinterpret_cast<MINMAXINFO*>(lParam)) ? TRUE : FALSE;
    default:
      return FALSE;
  }
}

}  // namespace

int32_t Win32UserInterface::RunModalDialog(uint32_t dialogId, WindowHandle owner,
                                           DialogProcedure& procedure) {
  RegisterCommonControls();
  Win32Dialog dialog(procedure, /*modeless=*/false);
  const INT_PTR code = DialogBoxParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialogId),
                                       Hwnd(owner), DialogProc, reinterpret_cast<LPARAM>(&dialog));
  return static_cast<int32_t>(code);
}

WindowHandle Win32UserInterface::ActiveWindow() { return HandleOf(GetActiveWindow()); }

WindowHandle Win32UserInterface::ForegroundWindow() { return HandleOf(GetForegroundWindow()); }

bool Win32UserInterface::VisibleWindowRect(WindowHandle window, Rect* rect) {
  HWND h = Hwnd(window);
  if (h == nullptr || !::IsWindow(h) || !IsWindowVisible(h) || IsIconic(h)) return false;
  RECT r{};
  if (!GetWindowRect(h, &r)) return false;
  *rect = RectOf(r);
  return true;
}

Rect Win32UserInterface::WorkArea() {
  RECT r{};
  if (!SystemParametersInfoW(SPI_GETWORKAREA, 0, &r, 0)) {
    r = {0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
  }
  return RectOf(r);
}

void Win32UserInterface::Beep() { MessageBeep(0xFFFFFFFF); }

WindowHandle Win32UserInterface::CreateModelessDialog(uint32_t dialogId, WindowHandle owner,
                                                      DialogProcedure& procedure) {
  RegisterCommonControls();
  auto* dialog = new Win32Dialog(procedure, /*modeless=*/true);
  bool attached = false;
  dialog->MarkAttachIn(&attached);
  HWND window = CreateDialogParamW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(dialogId),
                                   Hwnd(owner), DialogProc, reinterpret_cast<LPARAM>(dialog));
  if (window == nullptr) {
    // A dialog that reached WM_INITDIALOG was freed with its window, even when made in vain.
    if (!attached) delete dialog;
    return 0;
  }
  dialog->MarkAttachIn(nullptr);
  return HandleOf(window);
}

bool Win32UserInterface::IsWindow(WindowHandle window) {
  return window != 0 && ::IsWindow(Hwnd(window)) != FALSE;
}

bool Win32UserInterface::SendRequest(WindowHandle dialog, uint32_t request, uintptr_t value) {
  if (!IsWindow(dialog)) return false;
  // Unlike SendMessageW's result, success here tells a handled request from a window that was
  // gone, also when the request destroyed the window.
  DWORD_PTR ignored = 0;
  return SendMessageTimeoutW(Hwnd(dialog), kRequestMessage, request, static_cast<LPARAM>(value),
                             SMTO_NORMAL, INFINITE, &ignored) != 0;
}

bool Win32UserInterface::PostRequest(WindowHandle dialog, uint32_t request, uintptr_t value) {
  if (!IsWindow(dialog)) return false;
  return PostMessageW(Hwnd(dialog), kRequestMessage, request, static_cast<LPARAM>(value)) != 0;
}

WindowHandle Win32UserInterface::ParentOrOwner(WindowHandle window) {
  HWND h = Hwnd(window);
  if (h == nullptr) return 0;
  const bool child = (GetWindowLongW(h, GWL_STYLE) & WS_CHILD) != 0;
  return HandleOf(child ? GetParent(h) : GetWindow(h, GW_OWNER));
}

int32_t Win32UserInterface::MessageBox(WindowHandle owner, TextView text, TextView caption,
                                       uint32_t style) {
  return MessageBoxW(Hwnd(owner), Wide(text).c_str(), Wide(caption).c_str(), style);
}

}  // namespace prereq::win32
