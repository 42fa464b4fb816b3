// The program's icon on the chainer's own windows.
#pragma once

#include "platform/ui.h"

namespace prereq {

// Icon 128 at the system's big and small icon sizes, as the window's two icons.
void SetWindowIcons(Dialog& dialog);

}  // namespace prereq
