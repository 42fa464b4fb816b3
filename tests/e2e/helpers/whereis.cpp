/* whereis CAPTION ITEM|close
   Prints where to click on the visible dialog with that caption, in screen coordinates: the centre
   of its control ITEM, or of its close box (the point of the caption that the window itself
   reports as HTCLOSE). Ends with 1 when there is no such window or place. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "platform/win32/win32_api.h"

namespace {

bool HitsClose(HWND window, int x, int y) {
  DWORD_PTR hit = 0;
  return SendMessageTimeoutW(window, WM_NCHITTEST, 0, MAKELPARAM(x, y), SMTO_ABORTIFHUNG, 2000,
                             &hit) != 0 &&
         hit == HTCLOSE;
}

// The close box lies in the caption, near its right end: the middle of the run of HTCLOSE points
// on the first row that has one.
bool CloseBox(HWND window, int* cx, int* cy) {
  RECT r;
  GetWindowRect(window, &r);
  for (int y = r.top + 1; y < r.top + 40 && y < r.bottom; ++y) {
    int first = -1, last = -1;
    for (int x = r.right - 1; x > r.right - 80 && x > r.left; --x) {
      if (HitsClose(window, x, y)) {
        if (last < 0) last = x;
        first = x;
      } else if (last >= 0) {
        break;
      }
    }
    if (last >= 0) {
      // The middle row of the box: go down while the column still hits it.
      int bottom = y;
      while (bottom + 1 < r.bottom && HitsClose(window, (first + last) / 2, bottom + 1)) ++bottom;
      *cx = (first + last) / 2;
      *cy = (y + bottom) / 2;
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HWND window = FindWindowW(L"#32770", argv[1]);
  if (window == nullptr || !IsWindowVisible(window)) return 1;
  if (wcscmp(argv[2], L"close") == 0) {
    int x = 0, y = 0;
    if (!CloseBox(window, &x, &y)) return 1;
    printf("%d %d\n", x, y);
    return 0;
  }
  HWND item = GetDlgItem(window, _wtoi(argv[2]));
  RECT r;
  if (item == nullptr || !GetWindowRect(item, &r)) return 1;
  printf("%ld %ld\n", (r.left + r.right) / 2, (r.top + r.bottom) / 2);
  return 0;
}
