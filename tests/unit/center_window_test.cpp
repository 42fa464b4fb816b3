/*
 * Checks where a 200 x 100 dialog ends up when it is centred on its owner or the work area. Each
 * row runs a modal dialog on a fake user interface. The procedure places it while it initialises
 * and ends it at once, so its rectangle can be read afterwards.
 */
#include "ui/center_window.h"

#include <gtest/gtest.h>

#include "fakes/fake_ui.h"

namespace prereq {
namespace {

// Places a 200 x 100 dialog owned by window 5 (when given) in a 1000 x 700 work area at 0,0.
class Placing final : public DialogProcedure {
 public:
  explicit Placing(fake::FakeUserInterface& ui) : ui_(ui) {}
  bool OnInit(Dialog& dialog) override {
    CenterWindow(dialog, ui_);
    dialog.End(1);
    return true;
  }
  void OnCommand(Dialog&, uint32_t, uint32_t) override {}

 private:
  fake::FakeUserInterface& ui_;
};

TEST(CenterWindowTest, OnTheOwnerOrTheWorkAreaAndAlwaysInsideIt) {
  // The first owner is 401 wide, so the halves round down: 100 + (401 - 200) / 2 = 200. In the
  // last row the left edge would be -25 and moves to 0.
  const struct {
    const char* what;
    bool ownerVisible;
    Rect owner;
    Rect placed;
  } cases[] = {
      {"centred on the owner", true, {100, 100, 501, 401}, {200, 200, 400, 300}},
      {"owner hidden or minimised: the work area",
       false,
       {100, 100, 501, 401},
       {400, 300, 600, 400}},
      {"pushed in from the right and bottom", true, {900, 650, 1100, 750}, {800, 600, 1000, 700}},
      {"pushed in from the left and top", true, {-300, -300, 0, 0}, {0, 0, 200, 100}},
      {"owner smaller than the dialog", true, {50, 50, 100, 70}, {0, 10, 200, 110}},
  };
  for (const auto& c : cases) {
    fake::FakeUserInterface ui;
    ui.workArea = {0, 0, 1000, 700};
    fake::DialogLayout layout;
    layout.width = 200;
    layout.height = 100;
    ui.AddDialog(300, layout);
    if (c.ownerVisible) ui.visibleWindows[5] = c.owner;
    Placing placing(ui);
    ui.RunModalDialog(300, 5, placing);
    EXPECT_EQ(ui.last->window, c.placed) << c.what;
  }
}

}  // namespace
}  // namespace prereq
