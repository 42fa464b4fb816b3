/* listprocs OUTFILE
   Writes the executable name of every process of the prefix to OUTFILE, one per line, as the
   tool-help snapshot lists them (Wine's tasklist prints nothing). */
#include <stdio.h>

#include "platform/win32/win32_api.h"
// After the Windows header it builds on.
#include <tlhelp32.h>

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 2) return 2;
  HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return 3;
  FILE* out = _wfopen(argv[1], L"w");
  if (out == NULL) return 4;
  PROCESSENTRY32W entry;
  entry.dwSize = sizeof entry;
  for (BOOL more = Process32FirstW(snapshot, &entry); more;
       more = Process32NextW(snapshot, &entry)) {
    fprintf(out, "%ls\n", entry.szExeFile);
  }
  fclose(out);
  CloseHandle(snapshot);
  return 0;
}
