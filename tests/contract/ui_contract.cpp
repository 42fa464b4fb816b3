// What the user-interface services do with a dialog of the program's own resources; the fake
// must behave the same way. Under Wine these cases need a display.
#include <gtest/gtest.h>

#include <functional>

#include "contract/contract_dialog.h"
#include "contract/world.h"

namespace prereq::contract {
namespace {

// Runs the checks inside WM_INITDIALOG, then ends the dialog with 7.
class Checking final : public DialogProcedure {
 public:
  explicit Checking(std::function<void(Dialog&)> checks) : checks_(std::move(checks)) {}
  bool OnInit(Dialog& dialog) override {
    checks_(dialog);
    dialog.End(7);
    return true;
  }
  void OnCommand(Dialog&, uint32_t, uint32_t) override {}

 private:
  std::function<void(Dialog&)> checks_;
};

// Gives the tests the world's user interface and a way to run checks against a live dialog, since
// a Dialog is only handed to them inside a DialogProcedure callback.
class UiContract : public ::testing::Test {
 protected:
  UserInterface& ui = CurrentWorld().Get().ui;

  // RunModalDialog returns only after the dialog has ended, so the procedure can capture ran and
  // checks by reference. A failed EXPECT in the checks does not return early, so End(7) is still
  // reached.
  void Run(std::function<void(Dialog&)> checks) {
    bool ran = false;
    Checking procedure([&](Dialog& dialog) {
      ran = true;
      checks(dialog);
    });
    EXPECT_EQ(ui.RunModalDialog(CONTRACT_DIALOG, 0, procedure), 7) << "the code given to End";
    // Without this flag, a service that returned 7 without calling OnInit would pass with no check
    // made.
    EXPECT_TRUE(ran);
  }
};

TEST_F(UiContract, ADialogThatIsNotThereCannotBeShown) {
  Checking never([](Dialog&) { ADD_FAILURE() << "no dialog was made"; });
  // The result must be -1 and the procedure must stay uncalled; its OnInit would record a failure.
  EXPECT_EQ(ui.RunModalDialog(399, 0, never), -1);
}

TEST_F(UiContract, TextsAndCheckStateOfControls) {
  Run([](Dialog& dialog) {
    // A non-empty start value proves that the empty text below was written by the call.
    Text text = u"untouched";
    EXPECT_TRUE(dialog.GetItemText(CONTRACT_EDIT, &text));
    EXPECT_EQ(text, u"") << "an edit starts empty";
    // U+00EB exists in code page 1252 but U+2713 does not, so a round trip through ANSI text would
    // change the string.
    const Text typed = u"Zo\u00eb \u2713 user@example";
    dialog.SetItemText(CONTRACT_EDIT, typed);
    EXPECT_TRUE(dialog.GetItemText(CONTRACT_EDIT, &text));
    EXPECT_EQ(text, typed);
    EXPECT_FALSE(dialog.GetItemText(999, &text)) << "no such control";
    EXPECT_FALSE(dialog.IsItemChecked(CONTRACT_CHECK)) << "a check box starts unchecked";
    EXPECT_FALSE(dialog.IsItemChecked(999));
    dialog.SetCaption(u"Caption");
    dialog.FocusItem(CONTRACT_EDIT);
  });
}

// A short text fits a control of 100 dialog units; a long one and a missing control do not.
TEST_F(UiContract, ATextFitsAControlOnlyWhenItIsNarrowerThanIt) {
  Run([](Dialog& dialog) {
    EXPECT_TRUE(dialog.ItemTextFits(CONTRACT_CHECK, u"Short"));
    // 200 of a wide letter overflow the control whatever the font or scaling is likely to be.
    EXPECT_FALSE(dialog.ItemTextFits(CONTRACT_CHECK, Text(200, u'W')));
    EXPECT_FALSE(dialog.ItemTextFits(999, u"Short"));
  });
}

TEST_F(UiContract, ControlsMoveWhereTheyAreSentAndTheWindowWhereItIsPut) {
  Run([](Dialog& dialog) {
    EXPECT_EQ(dialog.Owner(), 0u);
    // Client coordinates start at the dialog's own corner, so right and bottom equal the width and
    // height.
    const Rect client = dialog.ClientRect();
    EXPECT_EQ(client.left, 0);
    EXPECT_EQ(client.top, 0);
    EXPECT_GT(client.Width(), 0);
    const Rect window = dialog.WindowRect();
    EXPECT_GT(window.Width(), client.Width()) << "the frame is outside the client area";
    EXPECT_GT(window.Height(), client.Height()) << "the caption is outside the client area";

    const Rect edit = dialog.ItemRect(CONTRACT_EDIT);
    EXPECT_GT(edit.Width(), 0);
    EXPECT_EQ(dialog.ItemRect(999), Rect()) << "no such control";
    // The left edge moves by 5 and the right by 40, so the control is both moved and widened: 10
    // to 110 becomes 15 to 150. Top and bottom move together, which keeps the height.
    const Rect moved{edit.left + 5, edit.top + 3, edit.right + 40, edit.bottom + 3};
    dialog.MoveItem(CONTRACT_EDIT, moved);
    // Exact equality requires MoveItem and ItemRect to use the same coordinate system.
    EXPECT_EQ(dialog.ItemRect(CONTRACT_EDIT), moved);
    dialog.ShowItem(CONTRACT_CHECK, false);

    // The target is relative to the position read before the move, and the two offsets differ so
    // that swapped axes would show.
    dialog.MoveTo(window.left + 13, window.top + 17);
    const Rect placed = dialog.WindowRect();
    EXPECT_EQ(placed.left, window.left + 13);
    EXPECT_EQ(placed.top, window.top + 17);
    EXPECT_EQ(placed.Width(), window.Width()) << "only the position changes";

    dialog.SetMinimumTrackSize(window.Width(), window.Height());
    // The grip becomes an ordinary item under the id given here, which is how ItemRect finds it
    // next.
    dialog.AddSizeGrip(0xE801);
    const Rect grip = dialog.ItemRect(0xE801);
    EXPECT_GT(grip.Width(), 0);
    // The client rectangle read at the start still applies, because the dialog has been moved
    // since but not resized.
    EXPECT_EQ(grip.right, client.right) << "the grip sits in the bottom-right corner";
    EXPECT_EQ(grip.bottom, client.bottom);
  });
}

TEST_F(UiContract, WindowsToPlaceAgainst) {
  // Four different values make a partial write or a reset visible when the rectangle is compared
  // afterwards.
  Rect rect{1, 2, 3, 4};
  EXPECT_FALSE(ui.VisibleWindowRect(0, &rect));
  EXPECT_EQ(rect, (Rect{1, 2, 3, 4})) << "untouched";
  const Rect work = ui.WorkArea();
  EXPECT_GT(work.Width(), 0);
  EXPECT_GT(work.Height(), 0);
}

}  // namespace
}  // namespace prereq::contract
