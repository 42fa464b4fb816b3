#include "ui/reboot_message_box.h"

#include "resources/resource_ids.h"

namespace prereq {

bool RebootMessageBox::AskToRestart() {
  // The restart is forced, closing programs without asking them to save: a Return pressed by
  // habit answers No.
  const int32_t answer = ui_.MessageBox(
      0, process_.LoadString(IDS_REBOOT_QUESTION), process_.LoadString(IDS_REBOOT_CAPTION),
      win::kMbIconInformation | win::kMbYesNo | win::kMbDefButton2);
  return answer == win::kIdYes;
}

}  // namespace prereq
