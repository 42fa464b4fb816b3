/* md5file [--sha256] PATH
   md5file --launch-check MD5 PATH
   Digests PATH with the chainer's own FileMd5Hex (or FileSha256Hex) through the real file
   services and prints the digest and the milliseconds the digest took, measured inside the
   process so that Wine's start-up is not counted. Exit code 1 when the file has no digest.
   --launch-check makes the check a launch makes of a download pinned by its size and MD5: opens
   PATH for reading with read sharing only and checks it through that handle (CheckOpenedFile);
   prints the check's result (0: passed) and the milliseconds of the opening and the check. */
#include <stdio.h>
#include <wchar.h>

#include <memory>
#include <string>

#include "download/file_digest.h"
#include "download/validate_download.h"
#include "platform/win32/files_win32.h"
#include "platform/win32/trust_win32.h"
#include "platform/win32/win32_api.h"

namespace {

double Milliseconds(const LARGE_INTEGER& start) {
  LARGE_INTEGER frequency, end;
  QueryPerformanceCounter(&end);
  QueryPerformanceFrequency(&frequency);
  return 1000.0 * double(end.QuadPart - start.QuadPart) / double(frequency.QuadPart);
}

int LaunchCheck(const wchar_t* md5, const wchar_t* path) {
  prereq::win32::Win32Files files;
  prereq::win32::Win32Trust trust;
  const prereq::Text text = prereq::win32::FromWide(path, wcslen(path));
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  uint32_t error = 0;
  std::unique_ptr<prereq::FileHandle> file =
      files.CreateFile(text, prereq::win::kGenericRead, prereq::win::kFileShareRead,
                       prereq::win::kOpenExisting, prereq::win::kFileAttributeNormal, &error);
  if (file == nullptr) return 1;
  prereq::FileChecks checks;
  checks.exactSize = file->SizeLow();
  checks.md5 = prereq::win32::FromWide(md5, wcslen(md5));
  const uint32_t result = prereq::CheckOpenedFile(trust, *file, text, checks);
  const double ms = Milliseconds(start);
  printf("%u %.1f\n", result, ms);
  return result == 0 ? 0 : 1;
}

}  // namespace

extern "C" int wmain(int argc, wchar_t** argv) {
  if (argc == 4 && wcscmp(argv[1], L"--launch-check") == 0) return LaunchCheck(argv[2], argv[3]);
  const bool sha256 = argc == 3 && wcscmp(argv[1], L"--sha256") == 0;
  if (argc != (sha256 ? 3 : 2)) return 2;
  const wchar_t* path = argv[argc - 1];
  prereq::win32::Win32Files files;
  LARGE_INTEGER start;
  QueryPerformanceCounter(&start);
  std::string hex;
  const prereq::Text text = prereq::win32::FromWide(path, wcslen(path));
  const bool ok =
      sha256 ? prereq::FileSha256Hex(files, text, &hex) : prereq::FileMd5Hex(files, text, &hex);
  const double ms = Milliseconds(start);
  if (!ok) return 1;
  printf("%s %.1f\n", hex.c_str(), ms);
  return 0;
}
