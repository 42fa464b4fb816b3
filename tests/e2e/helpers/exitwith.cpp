/* exitwith CODE [RECORD]
   Ends with the exit code CODE (decimal, or hexadecimal after "0x"; all 32 bits). With RECORD,
   first writes there, as UTF-16LE without a byte-order mark, its working folder, CR LF, and
   its command line after the program's own name: how the program was started. */
#include <stdlib.h>
#include <wchar.h>

#include "platform/win32/win32_api.h"

// The command line after the program's name, which may be quoted, and the blanks after it.
static const wchar_t* Arguments(const wchar_t* line) {
  if (*line == L'"') {
    ++line;
    while (*line != 0 && *line != L'"') ++line;
    if (*line == L'"') ++line;
  } else {
    while (*line != 0 && *line != L' ' && *line != L'\t') ++line;
  }
  while (*line == L' ' || *line == L'\t') ++line;
  return line;
}

static void Record(const wchar_t* path) {
  wchar_t folder[MAX_PATH];
  DWORD length = GetCurrentDirectoryW(MAX_PATH, folder);
  const wchar_t* arguments = Arguments(GetCommandLineW());
  HANDLE out =
      CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  if (out == INVALID_HANDLE_VALUE) return;
  DWORD written = 0;
  WriteFile(out, folder, length * sizeof(wchar_t), &written, NULL);
  WriteFile(out, L"\r\n", 2 * sizeof(wchar_t), &written, NULL);
  WriteFile(out, arguments, (DWORD)(wcslen(arguments) * sizeof(wchar_t)), &written, NULL);
  CloseHandle(out);
}

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  if (argc >= 3) Record(argv[2]);
  ExitProcess((UINT)wcstoul(argv[1], NULL, 0));
}
