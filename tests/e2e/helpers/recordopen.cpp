/* recordopen LOGFILE FILE
   A stand-in for the browser: registered as the handler of internet shortcuts in a test prefix,
   it appends FILE's path and then FILE's bytes to LOGFILE, so a test sees what was opened. */
#include "platform/win32/win32_api.h"

static void Append(HANDLE log, const void* bytes, DWORD size) {
  DWORD written = 0;
  WriteFile(log, bytes, size, &written, NULL);
}

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  HANDLE log = CreateFileW(argv[1], FILE_APPEND_DATA, 0, NULL, OPEN_ALWAYS, 0, NULL);
  if (log == INVALID_HANDLE_VALUE) return 3;
  char path[1024];
  const int n = WideCharToMultiByte(CP_UTF8, 0, argv[2], -1, path, sizeof path, NULL, NULL);
  if (n > 1) Append(log, path, (DWORD)(n - 1));
  Append(log, "\r\n", 2);
  HANDLE file = CreateFileW(argv[2], GENERIC_READ, FILE_SHARE_READ, NULL, OPEN_EXISTING, 0, NULL);
  if (file != INVALID_HANDLE_VALUE) {
    char buffer[4096];
    DWORD got = 0;
    while (ReadFile(file, buffer, sizeof buffer, &got, NULL) && got > 0) Append(log, buffer, got);
    CloseHandle(file);
  }
  CloseHandle(log);
  return 0;
}
