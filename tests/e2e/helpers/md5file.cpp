/* md5file [--sha256] PATH
   Digests PATH with the chainer's own FileMd5Hex (or FileSha256Hex) through the real file
   services and prints the digest and the milliseconds the digest took, measured inside the
   process so that Wine's start-up is not counted. Exit code 1 when the file has no digest. */
#include <stdio.h>
#include <wchar.h>

#include <string>

#include "download/file_digest.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/win32_api.h"

extern "C" int wmain(int argc, wchar_t** argv) {
  const bool sha256 = argc == 3 && wcscmp(argv[1], L"--sha256") == 0;
  if (argc != (sha256 ? 3 : 2)) return 2;
  const wchar_t* path = argv[argc - 1];
  prereq::win32::Win32Files files;
  LARGE_INTEGER frequency, start, end;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&start);
  std::string hex;
  const prereq::Text text = prereq::win32::FromWide(path, wcslen(path));
  const bool ok =
      sha256 ? prereq::FileSha256Hex(files, text, &hex) : prereq::FileMd5Hex(files, text, &hex);
  QueryPerformanceCounter(&end);
  if (!ok) return 1;
  const double ms = 1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
  printf("%s %.1f\n", hex.c_str(), ms);
  return 0;
}
