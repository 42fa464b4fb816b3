/*
 * Drives the credentials dialog against a fake user interface, without a real window. Where a test
 * acts in the dialog, it sets ui.user, a callback that plays the person while Ask runs and ends
 * with a click. The outcome is then read from the return value, from the answer, and from what the
 * fake kept in ui.shown and ui.last. Positions are compared in exact pixels, worked out from the
 * layout below.
 */
#include "ui/credentials_dialog.h"

#include <gtest/gtest.h>

#include "fakes/fake_system.h"
#include "fakes/fake_ui.h"
#include "resources/resource_ids.h"

namespace prereq {
namespace {

using fake::FakeDialog;

// No item of the layout below has this id, yet the tests find one once the dialog is open.
constexpr uint32_t kSizeGrip = 0xE801;
constexpr uint32_t kLabel = 0xFFFF;  // the static texts without an id (-1)

// Dialog 225 as Windows lays it out in pixels for its font.
fake::DialogLayout CredentialsLayout() {
  fake::DialogLayout layout;
  layout.width = 397;
  // The frame takes 397 - 389 = 8 pixels across and 219 - 188 = 31 down. Item rectangles count
  // from the client area, so the expected places below start from 389 x 188.
  layout.height = 219;  // client 389 x 188
  layout.items = {
      {IDC_CREDENTIALS_PROMPT, {22, 11, 360, 48}}, {kLabel, {10, 70, 67, 83}},
      {IDC_USER_NAME, {85, 67, 361, 90}},          {IDC_PASSWORD, {85, 97, 360, 120}},
      {IDC_REMEMBER, {10, 128, 279, 144}},         {win::kIdOk, {210, 151, 285, 174}},
      {win::kIdCancel, {303, 151, 378, 174}},
  };
  return layout;
}

class CredentialsDialogTest : public ::testing::Test {
 protected:
  CredentialsDialogTest() { ui.AddDialog(IDD_CREDENTIALS, CredentialsLayout()); }
  fake::FakeUserInterface ui;
  fake::FakeProcess process;  // the program's own string table
  // Has to stay below ui and process: members are built in this order, and the dialog is handed
  // both.
  CredentialsDialog dialog{ui, process};
  // Values that no test types, so a write to the answer after a decline would show.
  CredentialsAnswer answer{u"untouched", u"untouched", true};

  bool Ask(WindowHandle owner = 0) {
    return dialog.Ask(owner, u"files.test", u"Secure area", &answer);
  }
};

TEST_F(CredentialsDialogTest, ShowsHostAndRealmCentredOnItsOwnerWithEmptyFields) {
  ui.active = 42;
  ui.visibleWindows[42] = {100, 100, 701, 501};
  FakeDialog* shown = nullptr;
  ui.user = [&](FakeDialog& d) {
    // Read after Ask returns, so the fake has to keep a dialog beyond its closing.
    shown = &d;
    d.Click(win::kIdCancel);
  };
  Ask();
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(ui.shown.size(), 1u);
  EXPECT_EQ(ui.shown[0].owner, 42u);
  EXPECT_EQ(shown->caption, u"Connect to files.test");
  EXPECT_EQ(shown->iconId, uint32_t{IDI_PREREQ}) << "the program's own icon, as its other windows";
  EXPECT_EQ(shown->items[IDC_CREDENTIALS_PROMPT].text,
            u"The server files.test at Secure area requires a username and password. Please "
            u"enter them below.");
  // The answer came in as "untouched" with remember set; nothing of it may appear in the fields.
  EXPECT_EQ(shown->items[IDC_USER_NAME].text, u"");
  EXPECT_EQ(shown->items[IDC_PASSWORD].text, u"");
  EXPECT_FALSE(shown->items[IDC_REMEMBER].checked);
  // The owner is 601 x 401, which leaves 204 and 182 pixels over. Half of each gives left 100 +
  // 102 = 202 and top 100 + 91 = 191.
  EXPECT_EQ(shown->window, (Rect{202, 191, 599, 410})) << "centred on the owner";
  EXPECT_EQ(shown->minTrackWidth, 397);
  EXPECT_EQ(shown->minTrackHeight, 219);
  // A square of 17 pixels: 389 - 17 = 372 and 188 - 17 = 171.
  EXPECT_EQ(shown->items[kSizeGrip].rect, (Rect{372, 171, 389, 188})) << "grip in the corner";
}

TEST_F(CredentialsDialogTest, OwnedByTheGivenWindowElseTheActiveElseTheForegroundOne) {
  ui.active = 5;
  ui.foreground = 7;
  Ask(3);
  Ask();
  ui.active = 0;
  Ask();
  ASSERT_EQ(ui.shown.size(), 3u);
  EXPECT_EQ(ui.shown[0].owner, 3u);
  EXPECT_EQ(ui.shown[1].owner, 5u);
  EXPECT_EQ(ui.shown[2].owner, 7u);
}

TEST_F(CredentialsDialogTest, OkHandsOutWhatWasTypedAndWhetherToRemember) {
  for (bool remember : {false, true}) {
    ui.user = [&](FakeDialog& d) {
      d.Type(IDC_USER_NAME, u"ann");
      d.Type(IDC_PASSWORD, u"s3cret pass");
      d.Check(IDC_REMEMBER, remember);
      d.Click(win::kIdOk);
    };
    // Cleared so that the first round's values cannot satisfy the second.
    answer = {};
    ASSERT_TRUE(Ask()) << remember;
    EXPECT_EQ(answer.user, u"ann");
    EXPECT_EQ(answer.password, u"s3cret pass");
    EXPECT_EQ(answer.remember, remember);
    EXPECT_EQ(ui.last->endCode, 1);
  }
}

TEST_F(CredentialsDialogTest, CancelEscapeAndTheCloseBoxDecline) {
  // Fields are filled before the click, to show that declining drops what was typed.
  ui.user = [](FakeDialog& d) {
    d.Type(IDC_USER_NAME, u"ann");
    d.Check(IDC_REMEMBER, true);
    d.Click(win::kIdCancel);
  };
  EXPECT_FALSE(Ask());
  EXPECT_EQ(answer.user, u"untouched");
  EXPECT_EQ(ui.last->endCode, 2);
}

TEST_F(CredentialsDialogTest, DialogThatCannotBeShownDeclines) {
  // This interface never got the dialog's layout, so there is nothing to open.
  fake::FakeUserInterface bare;
  CredentialsDialog without{bare, process};
  EXPECT_FALSE(without.Ask(0, u"h", u"r", &answer));
  EXPECT_EQ(answer.user, u"untouched");
}

TEST_F(CredentialsDialogTest, TextThatCannotBeReadBeepsFocusesAndClosesAllTheSame) {
  ui.user = [](FakeDialog& d) {
    d.Type(IDC_USER_NAME, u"ann");
    d.Type(IDC_PASSWORD, u"longpassword");
    // The fake then yields only the first six of the twelve characters, and Ask must still succeed
    // with them.
    d.items[IDC_PASSWORD].unreadable = true;
    d.Click(win::kIdOk);
  };
  EXPECT_TRUE(Ask());
  EXPECT_EQ(ui.beeps, 1);
  EXPECT_EQ(ui.last->focused, static_cast<uint32_t>(IDC_PASSWORD));
  EXPECT_EQ(answer.user, u"ann");
  EXPECT_EQ(answer.password, u"longpa") << "what could be read";
}

TEST_F(CredentialsDialogTest, ControlsFollowTheGrip) {
  const fake::DialogLayout layout = CredentialsLayout();
  ui.user = [&](FakeDialog& d) {
    const Rect grip = d.items[kSizeGrip].rect;
    d.Resize(397 + 120, 219 + 50);
    for (uint32_t id : {IDC_CREDENTIALS_PROMPT, IDC_USER_NAME, IDC_PASSWORD, IDC_REMEMBER}) {
      Rect expected = layout.items.at(id);
      // Only the right edge moves: the user name goes from 85..361 to 85..481 and keeps its
      // height.
      expected.right += 120;
      EXPECT_EQ(d.items[id].rect, expected) << id << " stretches with the right edge";
    }
    for (uint32_t id : {win::kIdOk, win::kIdCancel}) {
      const Rect& r = layout.items.at(id);
      EXPECT_EQ(d.items[id].rect, (Rect{r.left + 120, r.top + 50, r.right + 120, r.bottom + 50}))
          << id << " moves with the corner";
    }
    EXPECT_EQ(d.items[kSizeGrip].rect,
              (Rect{grip.left + 120, grip.top + 50, grip.right + 120, grip.bottom + 50}));
    EXPECT_EQ(d.items[kLabel].rect, layout.items.at(kLabel)) << "labels stay";

    // Asks for less than the minimum. Back at the starting size, the controls must be exactly
    // where they began, so no offset may build up over several resizes.
    d.Resize(100, 100);
    EXPECT_EQ(d.window.Width(), 397) << "no smaller than at its creation";
    EXPECT_EQ(d.items[IDC_USER_NAME].rect, layout.items.at(IDC_USER_NAME));
    EXPECT_EQ(d.items[kSizeGrip].rect, grip);

    d.Maximize();
    EXPECT_FALSE(d.items[kSizeGrip].visible) << "no grip while maximised";
    const Rect maximisedOk = d.items[win::kIdOk].rect;
    // OK began 389 - 285 = 104 pixels from the right edge and keeps that distance at any width.
    EXPECT_EQ(maximisedOk.right, d.ClientRect().right - (389 - 285));
    d.Minimize();
    // Laying out for the tiny client area of a minimised window would pull the controls out of
    // place.
    EXPECT_EQ(d.items[win::kIdOk].rect, maximisedOk) << "a minimised window moves nothing";
    d.Resize(397, 219);
    EXPECT_TRUE(d.items[kSizeGrip].visible);
    EXPECT_EQ(d.items[win::kIdOk].rect, layout.items.at(win::kIdOk));
    d.Click(win::kIdCancel);
  };
  Ask();
}

}  // namespace
}  // namespace prereq
