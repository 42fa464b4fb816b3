// Placing a dialog: centred on its owner, kept inside the work area.
#pragma once

#include "platform/ui.h"

namespace prereq {

// Centres the dialog on its owner, or on the work area when there is no owner or the owner is
// hidden or minimised; then moves it into the work area, right and bottom edges first, then
// left and top. Only the position changes.
void CenterWindow(Dialog& dialog, UserInterface& ui);

}  // namespace prereq
