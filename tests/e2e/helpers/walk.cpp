/* walk FOLDER DEPTH NAME
   Looks for NAME in FOLDER and, DEPTH levels down, in every subfolder: the bare
   FindFirstFileW/FindNextFileW walk a file search cannot beat. Prints the matches found. */
#include <stdio.h>
#include <stdlib.h>
#include <wchar.h>

#include "platform/win32/win32_api.h"

static int found;

static void Walk(const wchar_t* folder, int depth, const wchar_t* name) {
  wchar_t path[MAX_PATH * 4];
  WIN32_FIND_DATAW data;
  swprintf(path, sizeof path / sizeof *path, L"%ls\\%ls", folder, name);
  HANDLE h = FindFirstFileW(path, &data);
  if (h != INVALID_HANDLE_VALUE) {
    ++found;
    FindClose(h);
  }
  if (depth < 1) return;
  swprintf(path, sizeof path / sizeof *path, L"%ls\\*", folder);
  h = FindFirstFileW(path, &data);
  if (h == INVALID_HANDLE_VALUE) return;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) continue;
    if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L"..")) continue;
    wchar_t sub[MAX_PATH * 4];
    swprintf(sub, sizeof sub / sizeof *sub, L"%ls\\%ls", folder, data.cFileName);
    Walk(sub, depth - 1, name);
  } while (FindNextFileW(h, &data));
  FindClose(h);
}

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc < 4) return 2;
  Walk(argv[1], _wtoi(argv[2]), argv[3]);
  printf("%d\n", found);
  return 0;
}
