// The message pump and the taskbar button's progress of the user-interface family.
#include "platform/win32/sync_win32.h"
#include "platform/win32/ui_win32.h"
#include "platform/win32/win32_api.h"

static_assert(prereq::win::kTbpfNoProgress == TBPF_NOPROGRESS);

namespace prereq::win32 {
namespace {

// QS_ALLINPUT as it was before QS_RAWINPUT joined it, with QS_ALLPOSTMESSAGE.
constexpr DWORD kWakeMask = 0xFF | QS_ALLPOSTMESSAGE;
static_assert(kWakeMask == 0x1FF);

class Win32TaskbarList final : public TaskbarList {
 public:
  explicit Win32TaskbarList(ITaskbarList3* list) : list_(list) {}
  ~Win32TaskbarList() override { list_->Release(); }
  void SetProgressValue(WindowHandle window, uint64_t completed, uint64_t total) override {
    list_->SetProgressValue(reinterpret_cast<HWND>(window), completed, total);
  }
  void SetProgressState(WindowHandle window, uint32_t state) override {
    list_->SetProgressState(reinterpret_cast<HWND>(window), static_cast<TBPFLAG>(state));
  }

 private:
  ITaskbarList3* list_;
};

}  // namespace

void Win32UserInterface::DispatchMessagesUntilEnded(Thread& thread) {
  HANDLE handle = NativeHandleOf(thread);
  while (MsgWaitForMultipleObjects(1, &handle, FALSE, INFINITE, kWakeMask) == WAIT_OBJECT_0 + 1) {
    // Every waiting message: the wait wakes only for input that is new since the last look.
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
      TranslateMessage(&message);
      DispatchMessageW(&message);
    }
  }
}

std::unique_ptr<TaskbarList> Win32UserInterface::CreateTaskbarList() {
  ITaskbarList3* list = nullptr;
  if (FAILED(CoCreateInstance(CLSID_TaskbarList, nullptr, CLSCTX_INPROC_SERVER, IID_ITaskbarList3,
                              reinterpret_cast<void**>(&list)))) {
    return nullptr;
  }
  // The interface must be initialised before any other call.
  if (FAILED(list->HrInit())) {
    list->Release();
    return nullptr;
  }
  return std::make_unique<Win32TaskbarList>(list);
}

}  // namespace prereq::win32
