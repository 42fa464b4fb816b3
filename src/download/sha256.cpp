#include "download/sha256.h"

#include <cstring>

#include "download/hex_text.h"

namespace prereq {
namespace {

constexpr uint32_t kRoundConstants[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2};

// Words of a block are big-endian.
inline uint32_t Word(const uint8_t* p) {
  return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | uint32_t{p[3]};
}

inline void PutWord(uint8_t* out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (24 - 8 * i));
}

inline uint32_t Rotr(uint32_t x, int s) { return (x >> s) | (x << (32 - s)); }

// One round; the caller rotates the roles of the eight words instead of moving them.
#define SHA256_ROUND(a, b, c, d, e, f, g, h, i)                                   \
  (h) += (Rotr(e, 6) ^ Rotr(e, 11) ^ Rotr(e, 25)) + ((g) ^ ((e) & ((f) ^ (g)))) + \
         kRoundConstants[i] + w[i];                                               \
  (d) += (h);                                                                     \
  (h) += (Rotr(a, 2) ^ Rotr(a, 13) ^ Rotr(a, 22)) + (((a) & (b)) | ((c) & ((a) | (b))))

void Compress(uint32_t state[8], const uint8_t* p, size_t blocks) {
  uint32_t w[64];
  for (; blocks != 0; --blocks, p += 64) {
    for (size_t i = 0; i < 16; ++i) w[i] = Word(p + 4 * i);
    for (int i = 16; i < 64; ++i) {
      const uint32_t s0 = Rotr(w[i - 15], 7) ^ Rotr(w[i - 15], 18) ^ (w[i - 15] >> 3);
      const uint32_t s1 = Rotr(w[i - 2], 17) ^ Rotr(w[i - 2], 19) ^ (w[i - 2] >> 10);
      w[i] = w[i - 16] + s0 + w[i - 7] + s1;
    }
    uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    uint32_t e = state[4], f = state[5], g = state[6], h = state[7];
    for (int i = 0; i < 64; i += 8) {
      SHA256_ROUND(a, b, c, d, e, f, g, h, i);
      SHA256_ROUND(h, a, b, c, d, e, f, g, i + 1);
      SHA256_ROUND(g, h, a, b, c, d, e, f, i + 2);
      SHA256_ROUND(f, g, h, a, b, c, d, e, i + 3);
      SHA256_ROUND(e, f, g, h, a, b, c, d, i + 4);
      SHA256_ROUND(d, e, f, g, h, a, b, c, i + 5);
      SHA256_ROUND(c, d, e, f, g, h, a, b, i + 6);
      SHA256_ROUND(b, c, d, e, f, g, h, a, i + 7);
    }
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
    state[4] += e;
    state[5] += f;
    state[6] += g;
    state[7] += h;
  }
}

#undef SHA256_ROUND

}  // namespace

void Sha256Context::Start() {
  static constexpr uint32_t kInitial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
  std::memcpy(state_, kInitial, sizeof state_);
  bits_ = 0;
  finished_ = false;
}

void Sha256Context::Add(const void* data, size_t size) {
  if (finished_ || size == 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  size_t used = (bits_ >> 3) & 63;
  bits_ += uint64_t{size} * 8;
  if (used != 0) {
    const size_t take = size < 64 - used ? size : 64 - used;
    std::memcpy(block_ + used, bytes, take);
    used += take;
    bytes += take;
    size -= take;
    if (used < 64) return;
    Compress(state_, block_, 1);
  }
  Compress(state_, bytes, size / 64);
  bytes += size & ~size_t{63};
  std::memcpy(block_, bytes, size & 63);
}

void Sha256Context::Finish() {
  if (finished_) return;
  uint8_t length[8];
  PutWord(length, static_cast<uint32_t>(bits_ >> 32));
  PutWord(length + 4, static_cast<uint32_t>(bits_));
  static const uint8_t kPadding[64] = {0x80};
  const size_t used = (bits_ >> 3) & 63;
  Add(kPadding, used < 56 ? 56 - used : 120 - used);
  Add(length, 8);
  for (size_t i = 0; i < 8; ++i) PutWord(digest_ + 4 * i, state_[i]);
  finished_ = true;
}

bool Sha256Context::HexDigest(std::string* hex) const {
  if (!finished_) return false;
  *hex = HexText(digest_, sizeof digest_);
  return true;
}

}  // namespace prereq
