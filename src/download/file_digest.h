// Digests of a whole file on disk, as lower-case hexadecimal text.
#pragma once

#include <string>

#include "platform/files.h"
#include "platform/types.h"

namespace prereq {

// Bytes asked for by each read of a file being digested.
constexpr uint32_t kDigestChunkBytes = 0x10000;

// The 32 characters of the file's MD5 digest. False when the file cannot be opened, its size
// cannot be read, or it is empty. Only the size seen at the opening enters the digest, all of it
// (also past 4 GiB); a read that fails part way ends it there.
bool FileMd5Hex(Files& files, TextView path, std::string* hex);
// The 64 characters of the file's SHA-256 digest, under the same rules except that every byte to
// the end of the file enters it.
bool FileSha256Hex(Files& files, TextView path, std::string* hex);
// The same digests of a file already open for reading, read through its handle from the first
// byte on.
bool FileMd5Hex(FileHandle& file, std::string* hex);
bool FileSha256Hex(FileHandle& file, std::string* hex);

}  // namespace prereq
