// The bytes of a small PE image with a certificate table: enough of the headers for the table to
// be found, then the table with a WIN_CERTIFICATE whose signature is a DER sequence of the
// given content length.
#pragma once

#include <cstdint>
#include <string>

namespace prereq::testing {

struct SignedPeShape {
  bool pe32Plus = false;
  uint32_t contentBytes = 100;  // of the signature's DER sequence
  uint32_t lengthBytes = 2;     // of its DER length: 0 the short form, else 0x80 | n then n bytes
  uint32_t tablePadding = 0;    // bytes of the table after the signature itself
  uint32_t tableShortBy = 0;    // the directory's size this much less than the table's bytes
};

inline void PutLe(std::string& bytes, size_t at, uint64_t value, int width) {
  for (int i = 0; i < width; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::string SignedPe(const SignedPeShape& shape) {
  constexpr size_t kPe = 0x80;
  const size_t optional = kPe + 24;
  const size_t directories = optional + (shape.pe32Plus ? 112 : 96);
  const size_t table = 0x400;
  std::string der;
  der.push_back('\x30');
  if (shape.lengthBytes == 0) {
    der.push_back(static_cast<char>(shape.contentBytes));
  } else {
    der.push_back(static_cast<char>(0x80 | shape.lengthBytes));
    for (uint32_t i = shape.lengthBytes; i-- > 0;) {
      der.push_back(static_cast<char>((shape.contentBytes >> (8 * i)) & 0xFF));
    }
  }
  der.append(shape.contentBytes, '\x5A');
  const size_t signature = 8 + der.size();
  const size_t tableBytes = signature + shape.tablePadding;
  std::string bytes(table + tableBytes, '\0');
  bytes[0] = 'M';
  bytes[1] = 'Z';
  PutLe(bytes, 0x3C, kPe, 4);
  bytes.replace(kPe, 4, std::string("PE\0\0", 4));
  PutLe(bytes, kPe + 4 + 16, shape.pe32Plus ? 240 : 224, 2);  // SizeOfOptionalHeader
  PutLe(bytes, optional, shape.pe32Plus ? 0x20B : 0x10B, 2);
  PutLe(bytes, directories - 4, 16, 4);  // NumberOfRvaAndSizes
  PutLe(bytes, directories + 4 * 8, table, 4);
  PutLe(bytes, directories + 4 * 8 + 4, tableBytes - shape.tableShortBy, 4);
  PutLe(bytes, table, tableBytes, 4);  // dwLength
  PutLe(bytes, table + 4, 0x0200, 2);  // WIN_CERT_REVISION_2_0
  PutLe(bytes, table + 6, 0x0002, 2);  // WIN_CERT_TYPE_PKCS_SIGNED_DATA
  bytes.replace(table + 8, der.size(), der);
  return bytes;
}

}  // namespace prereq::testing
