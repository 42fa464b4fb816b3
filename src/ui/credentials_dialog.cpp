/*
 * Asks for a user name and password in a modal dialog and hands back what was typed only when the
 * dialog ends with Ok. Ask picks an owner window and runs the dialog with a CredentialsProcedure
 * that lives on its own stack. The procedure fills in the texts and records the layout when the
 * dialog is made, places the controls from that record on each resize, and collects the answer on
 * Ok. Ask then copies that answer out.
 */
#include "ui/credentials_dialog.h"

#include "resources/resource_ids.h"
#include "text/text_format.h"
#include "ui/center_window.h"
#include "ui/window_icons.h"

namespace prereq {
namespace {

// The size grip's id, out of the range of the resource's own controls.
constexpr uint32_t kSizeGripId = 0xE801;

// Controls that stretch with the right edge, and those that move with the bottom-right corner.
constexpr uint32_t kStretching[] = {IDC_CREDENTIALS_PROMPT, IDC_USER_NAME, IDC_PASSWORD,
                                    IDC_REMEMBER};
constexpr uint32_t kFollowingCorner[] = {win::kIdOk, win::kIdCancel, kSizeGripId};

class CredentialsProcedure final : public DialogProcedure {
 public:
  CredentialsProcedure(UserInterface& ui, Process& process, TextView host, TextView realm)
      : ui_(ui), process_(process), host_(host), realm_(realm) {}
  const CredentialsAnswer& Answer() const { return answer_; }

  bool OnInit(Dialog& dialog) override {
    dialog.SetCaption(FormatText(process_.LoadString(IDS_CONNECT_TO), {host_}));
    dialog.SetItemText(IDC_CREDENTIALS_PROMPT,
                       FormatText(process_.LoadString(IDS_CREDENTIALS_PROMPT), {host_, realm_}));
    SetWindowIcons(dialog);
    CenterWindow(dialog, ui_);
    const Rect window = dialog.WindowRect();
    // The size at creation is also the smallest, so dragging the border cannot squeeze the
    // controls below their designed layout.
    dialog.SetMinimumTrackSize(window.Width(), window.Height());
    // The grip has to exist before the rectangles are recorded below, because its id is one of
    // kFollowingCorner.
    dialog.AddSizeGrip(kSizeGripId);
    initialClient_ = dialog.ClientRect();
    for (size_t i = 0; i < kStretchingCount; ++i) stretching_[i] = dialog.ItemRect(kStretching[i]);
    for (size_t i = 0; i < kFollowingCount; ++i)
      following_[i] = dialog.ItemRect(kFollowingCorner[i]);
    return true;
  }

  void OnCommand(Dialog& dialog, uint32_t id, uint32_t notification) override {
    // Edit controls send commands too, for instance when their text changes; only clicks are acted
    // on.
    if (notification != win::kBnClicked) return;
    if (id == win::kIdOk) {
      ReadField(dialog, IDC_USER_NAME, &answer_.user);
      ReadField(dialog, IDC_PASSWORD, &answer_.password);
      answer_.remember = dialog.IsItemChecked(IDC_REMEMBER);
      dialog.End(win::kIdOk);
    } else if (id == win::kIdCancel) {
      dialog.End(win::kIdCancel);
    }
  }

  // Every place is worked out from the layout at creation, so no rounding adds up.
  void OnSize(Dialog& dialog, SizeKind kind) override {
    if (kind == SizeKind::Minimized) return;
    const Rect client = dialog.ClientRect();
    // A client area grown from 300 x 200 to 340 x 230 gives dx 40 and dy 30: a field reaching from
    // 10 to 290 now ends at 330, and a button at (150, 170) moves to (190, 200) with its size
    // unchanged.
    const int32_t dx = client.Width() - initialClient_.Width();
    const int32_t dy = client.Height() - initialClient_.Height();
    for (size_t i = 0; i < kStretchingCount; ++i) {
      Rect r = stretching_[i];
      r.right += dx;
      dialog.MoveItem(kStretching[i], r);
    }
    for (size_t i = 0; i < kFollowingCount; ++i) {
      const Rect& r = following_[i];
      dialog.MoveItem(kFollowingCorner[i], {r.left + dx, r.top + dy, r.right + dx, r.bottom + dy});
    }
    dialog.ShowItem(kSizeGripId, kind != SizeKind::Maximized);
  }

 private:
  static constexpr size_t kStretchingCount = sizeof kStretching / sizeof kStretching[0];
  static constexpr size_t kFollowingCount = sizeof kFollowingCorner / sizeof kFollowingCorner[0];

  // A text that cannot be read completely gets a beep and the focus; the dialog closes anyway.
  void ReadField(Dialog& dialog, uint32_t id, Text* text) {
    if (dialog.GetItemText(id, text)) return;
    ui_.Beep();
    dialog.FocusItem(id);
  }

  UserInterface& ui_;
  Process& process_;
  // Views, not copies: the caller's texts must stay valid until the dialog has been initialised.
  TextView host_;
  TextView realm_;
  CredentialsAnswer answer_;
  Rect initialClient_;
  Rect stretching_[kStretchingCount];
  Rect following_[kFollowingCount];
};

}  // namespace

bool CredentialsDialog::Ask(WindowHandle owner, TextView host, TextView realm,
                            CredentialsAnswer* answer) {
  if (owner == 0) owner = ui_.ActiveWindow();
  if (owner == 0) owner = ui_.ForegroundWindow();
  CredentialsProcedure procedure(ui_, process_, host, realm);
  // Any result other than kIdOk returns false and leaves *answer as the caller had it.
  if (ui_.RunModalDialog(IDD_CREDENTIALS, owner, procedure) != static_cast<int32_t>(win::kIdOk)) {
    return false;
  }
  *answer = procedure.Answer();
  return true;
}

}  // namespace prereq
