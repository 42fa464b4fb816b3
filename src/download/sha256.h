// The SHA-256 message digest (FIPS 180-4), fed in pieces of any length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prereq {

class Sha256Context {
 public:
  Sha256Context() { Start(); }
  void Start();
  // Whole 64-byte blocks are taken straight from data; nothing happens once finished.
  void Add(const void* data, size_t size);
  // Padding and the bit count, then the digest. Nothing happens once finished.
  void Finish();
  // The 64 lower-case hexadecimal characters of the digest; false unless finished.
  bool HexDigest(std::string* hex) const;

 private:
  uint32_t state_[8];
  uint64_t bits_;
  uint8_t block_[64];
  uint8_t digest_[32];
  bool finished_;
};

}  // namespace prereq
