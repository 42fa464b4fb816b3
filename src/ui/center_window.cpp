/*
 * Works out a centred position first and then corrects it against the work area, before the dialog
 * is moved once.
 */
#include "ui/center_window.h"

namespace prereq {

void CenterWindow(Dialog& dialog, UserInterface& ui) {
  const Rect work = ui.WorkArea();
  Rect reference = work;
  ui.VisibleWindowRect(dialog.Owner(), &reference);
  const Rect window = dialog.WindowRect();
  int32_t left = reference.left + (reference.Width() - window.Width()) / 2;
  int32_t top = reference.top + (reference.Height() - window.Height()) / 2;
  if (left + window.Width() > work.right) left = work.right - window.Width();
  if (top + window.Height() > work.bottom) top = work.bottom - window.Height();
  // Checked after the right edge, so a dialog wider than the work area keeps its left edge
  // visible.
  if (left < work.left) left = work.left;
  if (top < work.top) top = work.top;
  dialog.MoveTo(left, top);
}

}  // namespace prereq
