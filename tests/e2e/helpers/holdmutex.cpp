/* holdmutex NAME MILLISECONDS READYFILE RELEASEDFILE
   Creates and owns the named mutex, writes READYFILE, holds the mutex for MILLISECONDS, writes
   RELEASEDFILE and releases it: a stand-in for a running Windows Installer installation. */
#include <stdlib.h>

#include "platform/win32/win32_api.h"

static void Touch(const wchar_t* path) {
  HANDLE h = CreateFileW(path, GENERIC_WRITE, 0, NULL, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, NULL);
  CloseHandle(h);
}

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 5) return 2;
  HANDLE mutex = CreateMutexW(NULL, TRUE, argv[1]);
  if (mutex == NULL) return 3;
  Touch(argv[3]);
  Sleep((DWORD)_wtoi(argv[2]));
  Touch(argv[4]);
  ReleaseMutex(mutex);
  Sleep(200);
  CloseHandle(mutex);
  return 0;
}
