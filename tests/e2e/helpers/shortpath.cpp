/* shortpath PATH OUT
   Writes the 8.3 form of PATH (GetShortPathNameW) into the file OUT, UTF-16LE without a mark.
   Ends with 1 when the path has no short form. */
#include <wchar.h>

#include "platform/win32/win32_api.h"

int wmain(int argc, wchar_t** argv) {
  if (argc != 3) return 2;
  wchar_t buffer[1024];
  const DWORD n = GetShortPathNameW(argv[1], buffer, 1024);
  if (n == 0 || n >= 1024) return 1;
  HANDLE out = CreateFileW(argv[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
  if (out == INVALID_HANDLE_VALUE) return 1;
  DWORD written = 0;
  const BOOL ok = WriteFile(out, buffer, n * sizeof(wchar_t), &written, nullptr);
  CloseHandle(out);
  return ok ? 0 : 1;
}
