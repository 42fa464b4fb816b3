// The certificate table of a PE file (its security directory), where an Authenticode signature
// lies. The system ignores bytes in that table after the signature itself unless a machine opts
// in to its padding check, so a payload hidden there would pass as signed.
#pragma once

#include <cstdint>

#include "platform/files.h"

namespace prereq {

// 0 when the open file is no PE file, has no certificate table, or its table holds the one
// signature and no more than the zero to seven bytes that round it up to 8. TRUST_E_BAD_DIGEST
// when the table is longer, or holds no signature that can be measured; the read's error when
// the file cannot be read. The file's position afterwards is unknown.
uint32_t CheckCertificateTable(FileHandle& file);

}  // namespace prereq
