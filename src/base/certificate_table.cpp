#include "base/certificate_table.h"

namespace prereq {
namespace {

// Where the DOS header keeps the offset of the PE header.
constexpr uint32_t kPeHeaderOffsetField = 0x3C;
// The PE signature and the COFF file header before the optional header.
constexpr uint32_t kOptionalHeaderStart = 24;
constexpr uint32_t kSizeOfOptionalHeaderField = 20;
constexpr uint16_t kPe32Magic = 0x10B;
constexpr uint16_t kPe32PlusMagic = 0x20B;
// Within the optional header: the count of data directories, then the directories.
constexpr uint32_t kPe32DirectoryCount = 92;
constexpr uint32_t kPe32PlusDirectoryCount = 108;
constexpr uint32_t kSecurityDirectory = 4;
constexpr uint32_t kDirectoryBytes = 8;
// WIN_CERTIFICATE: dwLength, wRevision, wCertificateType, then the signature (DER).
constexpr uint32_t kCertificateHeaderBytes = 8;
constexpr uint8_t kDerSequence = 0x30;

uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t Le32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
         (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

// Reads up to count bytes at offset; *got holds how many came (fewer at the end of the file).
bool ReadAt(FileHandle& file, uint32_t offset, uint8_t* buffer, uint32_t count, uint32_t* got) {
  *got = 0;
  if (!file.Seek(offset)) return false;
  while (*got < count) {
    uint32_t read = 0;
    if (!file.Read(buffer + *got, count - *got, &read)) return false;
    if (read == 0) break;
    *got += read;
  }
  return true;
}

// The length of the DER element at the start of bytes (tag, length and content), 0 when it is no
// sequence with a definite length.
uint64_t DerElementLength(const uint8_t* bytes, uint32_t available) {
  if (available < 2 || bytes[0] != kDerSequence) return 0;
  if (bytes[1] < 0x80) return 2u + bytes[1];
  const uint32_t lengthBytes = bytes[1] & 0x7Fu;
  if (lengthBytes == 0 || lengthBytes > 4 || available < 2 + lengthBytes) return 0;
  uint64_t length = 0;
  for (uint32_t i = 0; i < lengthBytes; ++i) length = (length << 8) | bytes[2 + i];
  return 2u + lengthBytes + length;
}

}  // namespace

uint32_t CheckCertificateTable(FileHandle& file) {
  uint8_t dos[kPeHeaderOffsetField + 4];
  uint32_t got = 0;
  if (!ReadAt(file, 0, dos, sizeof(dos), &got)) return file.LastError();
  if (got < sizeof(dos) || dos[0] != 'M' || dos[1] != 'Z') return 0;
  // The PE header up to the end of the largest optional header's directories.
  uint8_t pe[kOptionalHeaderStart + kPe32PlusDirectoryCount + 4 + 16 * kDirectoryBytes];
  if (!ReadAt(file, Le32(dos + kPeHeaderOffsetField), pe, sizeof(pe), &got)) {
    return file.LastError();
  }
  if (got < kOptionalHeaderStart + 2 || pe[0] != 'P' || pe[1] != 'E' || pe[2] != 0 || pe[3] != 0) {
    return 0;
  }
  const uint16_t magic = Le16(pe + kOptionalHeaderStart);
  if (magic != kPe32Magic && magic != kPe32PlusMagic) return 0;
  const uint32_t countField = magic == kPe32Magic ? kPe32DirectoryCount : kPe32PlusDirectoryCount;
  const uint32_t entry = countField + 4 + kSecurityDirectory * kDirectoryBytes;
  const uint32_t optionalSize = Le16(pe + kSizeOfOptionalHeaderField);
  if (optionalSize < entry + kDirectoryBytes ||
      got < kOptionalHeaderStart + entry + kDirectoryBytes ||
      Le32(pe + kOptionalHeaderStart + countField) <= kSecurityDirectory) {
    return 0;
  }
  const uint32_t offset = Le32(pe + kOptionalHeaderStart + entry);
  const uint32_t size = Le32(pe + kOptionalHeaderStart + entry + 4);
  if (size == 0) return 0;
  // The certificate's header and the signature's own DER header, its length included.
  uint8_t head[kCertificateHeaderBytes + 6];
  if (!ReadAt(file, offset, head, sizeof(head), &got)) return file.LastError();
  const uint32_t available = got < size ? got : size;
  if (available < kCertificateHeaderBytes) return win::kTrustEBadDigest;
  const uint64_t der =
      DerElementLength(head + kCertificateHeaderBytes, available - kCertificateHeaderBytes);
  if (der == 0) return win::kTrustEBadDigest;
  const uint64_t signature = kCertificateHeaderBytes + der;
  const uint64_t padded = (signature + 7) / 8 * 8;
  return signature <= size && size <= padded ? 0 : win::kTrustEBadDigest;
}

}  // namespace prereq
