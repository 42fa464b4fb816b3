/* exitcode OUTFILE TIMEOUT_MS PROGRAM [ARGS...]
   Starts PROGRAM, waits at most TIMEOUT_MS, and writes its exact 32-bit exit code in signed
   decimal to OUTFILE ("timeout" when it had to be stopped). Wine's own launcher keeps only the
   low 8 bits of an exit code. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "platform/win32/win32_api.h"

// Quotes only an argument that needs it: some programs (NSIS setups among them) do not take a
// quoted switch such as "/S" for the switch.
static void AppendArgument(wchar_t* line, const wchar_t* arg, bool always) {
  const bool quote = always || arg[0] == 0 || wcspbrk(arg, L" \t") != NULL;
  if (quote) wcscat(line, L"\"");
  wcscat(line, arg);
  if (quote) wcscat(line, L"\"");
}

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  static wchar_t line[32768];
  line[0] = 0;
  for (int i = 3; i < argc; ++i) {
    if (i > 3) wcscat(line, L" ");
    AppendArgument(line, argv[i], i == 3);
  }
  STARTUPINFOW si = {};
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  DWORD timeout = (DWORD)_wtoi(argv[2]);
  char text[64];
  if (!CreateProcessW(argv[3], line, NULL, NULL, FALSE, 0, NULL, NULL, &si, &pi)) {
    snprintf(text, sizeof text, "start-failed %lu", GetLastError());
  } else if (WaitForSingleObject(pi.hProcess, timeout) != WAIT_OBJECT_0) {
    TerminateProcess(pi.hProcess, 1);
    snprintf(text, sizeof text, "timeout");
  } else {
    DWORD code = 0;
    GetExitCodeProcess(pi.hProcess, &code);
    snprintf(text, sizeof text, "%ld", (long)(LONG)code);
  }
  HANDLE out =
      CreateFileW(argv[1], GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  DWORD written = 0;
  WriteFile(out, text, (DWORD)strlen(text), &written, NULL);
  CloseHandle(out);
  return 0;
}
