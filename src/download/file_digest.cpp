#include "download/file_digest.h"

#include <memory>

#include "download/md5.h"
#include "download/sha256.h"

namespace prereq {
namespace {

// sizeSeenAtOpening: only the bytes of the size read when the digest began enter it (a file that
// grows meanwhile does not change it), every one of them also past 4 GiB; otherwise every byte to
// the end of the file. Read from the file's first byte.
template <typename Context>
bool HandleDigestHex(FileHandle& file, std::string* hex, bool sizeSeenAtOpening) {
  uint64_t size = 0;
  if (!file.Size(&size) || (sizeSeenAtOpening && size == 0)) return false;
  if (!file.Seek(0)) return false;
  Context context;
  std::unique_ptr<uint8_t[]> buffer(new uint8_t[kDigestChunkBytes]);
  uint64_t total = 0;
  while (!sizeSeenAtOpening || total < size) {
    uint32_t read = 0;
    if (!file.Read(buffer.get(), kDigestChunkBytes, &read) || read == 0) break;
    if (sizeSeenAtOpening && read > size - total) read = static_cast<uint32_t>(size - total);
    context.Add(buffer.get(), read);
    total += read;
  }
  if (total == 0) return false;  // an empty file has no digest
  context.Finish();
  return context.HexDigest(hex);
}

template <typename Context>
bool FileDigestHex(Files& files, TextView path, std::string* hex, bool sizeSeenAtOpening) {
  uint32_t error = 0;
  // Others may go on reading and writing the file meanwhile.
  std::unique_ptr<FileHandle> file =
      files.CreateFile(path, win::kGenericRead, win::kFileShareRead | win::kFileShareWrite,
                       win::kOpenExisting, win::kFileAttributeNormal, &error);
  if (file == nullptr) return false;
  return HandleDigestHex<Context>(*file, hex, sizeSeenAtOpening);
}

}  // namespace

bool FileMd5Hex(Files& files, TextView path, std::string* hex) {
  return FileDigestHex<Md5Context>(files, path, hex, true);
}

bool FileSha256Hex(Files& files, TextView path, std::string* hex) {
  return FileDigestHex<Sha256Context>(files, path, hex, false);
}

bool FileMd5Hex(FileHandle& file, std::string* hex) {
  return HandleDigestHex<Md5Context>(file, hex, true);
}

bool FileSha256Hex(FileHandle& file, std::string* hex) {
  return HandleDigestHex<Sha256Context>(file, hex, false);
}

}  // namespace prereq
