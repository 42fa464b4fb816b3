/*
 * Sets the program's icon resource on a dialog.
 */
#include "ui/window_icons.h"

#include "resources/resource_ids.h"

namespace prereq {

void SetWindowIcons(Dialog& dialog) { dialog.SetIcons(IDI_PREREQ); }

}  // namespace prereq
