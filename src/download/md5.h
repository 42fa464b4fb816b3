// The MD5 message digest (RFC 1321), fed in pieces of any length.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace prereq {

class Md5Context {
 public:
  Md5Context() { Start(); }
  // The initial state words; the count and the finished flag cleared.
  void Start();
  // Whole 64-byte blocks are taken straight from data; only a remainder is copied. Nothing
  // happens once finished.
  void Add(const void* data, size_t size);
  // Padding and the bit count, then the digest. Nothing happens once finished.
  void Finish();
  // The 32 lower-case hexadecimal characters of the digest; false unless finished.
  bool HexDigest(std::string* hex) const;

 private:
  uint32_t state_[4];
  uint32_t bitsLow_;
  uint32_t bitsHigh_;
  uint8_t block_[64];
  uint8_t digest_[16];
  bool finished_;
};

}  // namespace prereq
