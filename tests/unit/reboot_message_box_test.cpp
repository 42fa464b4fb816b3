#include "ui/reboot_message_box.h"

#include <gtest/gtest.h>

#include "fakes/fake_platform.h"

namespace prereq {
namespace {

TEST(RebootMessageBoxTest, OnlyAnExplicitYesConsents) {
  const struct {
    int32_t answer;
    bool consent;
  } cases[] = {
      {win::kIdYes, true},
      {win::kIdNo, false},
      {win::kIdCancel, false},  // Escape, which Wine allows in a Yes/No box
      {0, false},               // no box could be shown
      {-1, false},              // Wine without a display
  };
  for (const auto& c : cases) {
    fake::FakePlatform world;
    world.ui.answerBox = [&](TextView, TextView, uint32_t) { return c.answer; };
    RebootMessageBox question(world.ui, world.process);
    EXPECT_EQ(question.AskToRestart(), c.consent) << c.answer;
    ASSERT_EQ(world.ui.boxes.size(), 1u);
    const auto& box = world.ui.boxes[0];
    EXPECT_EQ(box.owner, 0u);
    EXPECT_EQ(box.caption, u"Confirmation");
    EXPECT_EQ(box.text,
              u"You must reboot your computer in order to continue the installation. Press Yes "
              u"to restart now or press No to abort the installation and manually restart later.");
    // No is the default button: the restart that Yes starts closes programs unasked.
    EXPECT_EQ(box.style, win::kMbIconInformation | win::kMbYesNo | win::kMbDefButton2);
  }
}

}  // namespace
}  // namespace prereq
