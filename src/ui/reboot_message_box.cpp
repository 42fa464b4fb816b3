#include "ui/reboot_message_box.h"

#include "resources/resource_ids.h"

namespace prereq {

bool RebootMessageBox::AskToRestart() {
  const int32_t answer = ui_.MessageBox(0, process_.LoadString(IDS_REBOOT_QUESTION),
                                        process_.LoadString(IDS_REBOOT_CAPTION),
                                        win::kMbIconInformation | win::kMbYesNo);
  return answer == win::kIdYes;
}

}  // namespace prereq
