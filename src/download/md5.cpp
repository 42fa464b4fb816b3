/*
 * Computes an MD5 digest over data that arrives in pieces of any length. Add passes full 64-byte
 * blocks to Compress, which updates the four state words, and keeps a remainder of up to 63 bytes
 * in block_. The bit count in bitsLow_ and bitsHigh_ doubles as the fill level of block_, so no
 * separate index exists. Finish feeds the padding and the length through Add too, then writes the
 * state into digest_, from which HexDigest makes its text. The order is Start, Add as often as
 * needed, Finish, HexDigest; another Start readies the object for a new message.
 */
#include "download/md5.h"

#include <cstring>

#include "download/hex_text.h"

namespace prereq {
namespace {

// Words of a block are little-endian; on a little-endian machine that is a plain load.
inline uint32_t Word(const uint8_t* block, size_t index) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  uint32_t word;
  // Copied rather than read through a cast pointer, because Add passes the caller's data directly
  // and that may sit at any alignment.
  std::memcpy(&word, block + 4 * index, 4);
  return word;
#else
  const uint8_t* p = block + 4 * index;
  return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
#endif
}

// Lowest byte first on any machine: 0x67452301 is written as 01 23 45 67.
inline void PutWord(uint8_t* out, uint32_t word) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(word >> (8 * i));
}

// s must be 1 to 31, since a shift by 32 is undefined; the steps below use 4 to 23.
inline uint32_t Rotl(uint32_t x, int s) { return (x << s) | (x >> (32 - s)); }

// Each step adds the message word and constant first, since neither waits on the previous
// step; the round function follows, with the parts that need only c and d ahead of b, the word
// the previous step has just produced.
#define MD5_F(a, b, c, d, k, t, s)  \
  (a) += Word(p, k) + (t);          \
  (a) += (d) ^ ((b) & ((c) ^ (d))); \
  (a) = Rotl((a), (s)) + (b)
// G(b, c, d) = (b & d) | (c & ~d): the two halves never share a bit, so they can be added, and
// c & ~d goes in before b is known.
#define MD5_G(a, b, c, d, k, t, s) \
  (a) += Word(p, k) + (t);         \
  (a) += (c) & ~(d);               \
  (a) += (b) & (d);                \
  (a) = Rotl((a), (s)) + (b)
#define MD5_H(a, b, c, d, k, t, s) \
  (a) += Word(p, k) + (t);         \
  (a) += (b) ^ ((c) ^ (d));        \
  (a) = Rotl((a), (s)) + (b)
// Like the macros above, this expands to several statements and reads the block through the
// caller's variable p, so it cannot be the body of an unbraced if.
#define MD5_I(a, b, c, d, k, t, s) \
  (a) += Word(p, k) + (t);         \
  (a) += (c) ^ ((b) | ~(d));       \
  (a) = Rotl((a), (s)) + (b)

// The 64 steps of RFC 1321 over every block, the state kept in locals between blocks.
void Compress(uint32_t state[4], const uint8_t* p, size_t blocks) {
  uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
  for (; blocks != 0; --blocks, p += 64) {
    const uint32_t a0 = a, b0 = b, c0 = c, d0 = d;
    // A step changes only its first argument. The names rotate from call to call, which saves
    // moving the four values around.
    MD5_F(a, b, c, d, 0, 0xd76aa478, 7);
    MD5_F(d, a, b, c, 1, 0xe8c7b756, 12);
    MD5_F(c, d, a, b, 2, 0x242070db, 17);
    MD5_F(b, c, d, a, 3, 0xc1bdceee, 22);
    MD5_F(a, b, c, d, 4, 0xf57c0faf, 7);
    MD5_F(d, a, b, c, 5, 0x4787c62a, 12);
    MD5_F(c, d, a, b, 6, 0xa8304613, 17);
    MD5_F(b, c, d, a, 7, 0xfd469501, 22);
    MD5_F(a, b, c, d, 8, 0x698098d8, 7);
    MD5_F(d, a, b, c, 9, 0x8b44f7af, 12);
    MD5_F(c, d, a, b, 10, 0xffff5bb1, 17);
    MD5_F(b, c, d, a, 11, 0x895cd7be, 22);
    MD5_F(a, b, c, d, 12, 0x6b901122, 7);
    MD5_F(d, a, b, c, 13, 0xfd987193, 12);
    MD5_F(c, d, a, b, 14, 0xa679438e, 17);
    MD5_F(b, c, d, a, 15, 0x49b40821, 22);

    // The word index advances by 5 modulo 16 in this round (1, 6, 11, 0, ...), by 3 in the next
    // and by 7 in the last, so each round uses all 16 words once.
    MD5_G(a, b, c, d, 1, 0xf61e2562, 5);
    MD5_G(d, a, b, c, 6, 0xc040b340, 9);
    MD5_G(c, d, a, b, 11, 0x265e5a51, 14);
    MD5_G(b, c, d, a, 0, 0xe9b6c7aa, 20);
    MD5_G(a, b, c, d, 5, 0xd62f105d, 5);
    MD5_G(d, a, b, c, 10, 0x02441453, 9);
    MD5_G(c, d, a, b, 15, 0xd8a1e681, 14);
    MD5_G(b, c, d, a, 4, 0xe7d3fbc8, 20);
    MD5_G(a, b, c, d, 9, 0x21e1cde6, 5);
    MD5_G(d, a, b, c, 14, 0xc33707d6, 9);
    MD5_G(c, d, a, b, 3, 0xf4d50d87, 14);
    MD5_G(b, c, d, a, 8, 0x455a14ed, 20);
    MD5_G(a, b, c, d, 13, 0xa9e3e905, 5);
    MD5_G(d, a, b, c, 2, 0xfcefa3f8, 9);
    MD5_G(c, d, a, b, 7, 0x676f02d9, 14);
    MD5_G(b, c, d, a, 12, 0x8d2a4c8a, 20);

    MD5_H(a, b, c, d, 5, 0xfffa3942, 4);
    MD5_H(d, a, b, c, 8, 0x8771f681, 11);
    MD5_H(c, d, a, b, 11, 0x6d9d6122, 16);
    MD5_H(b, c, d, a, 14, 0xfde5380c, 23);
    MD5_H(a, b, c, d, 1, 0xa4beea44, 4);
    MD5_H(d, a, b, c, 4, 0x4bdecfa9, 11);
    MD5_H(c, d, a, b, 7, 0xf6bb4b60, 16);
    MD5_H(b, c, d, a, 10, 0xbebfbc70, 23);
    MD5_H(a, b, c, d, 13, 0x289b7ec6, 4);
    MD5_H(d, a, b, c, 0, 0xeaa127fa, 11);
    MD5_H(c, d, a, b, 3, 0xd4ef3085, 16);
    MD5_H(b, c, d, a, 6, 0x04881d05, 23);
    MD5_H(a, b, c, d, 9, 0xd9d4d039, 4);
    MD5_H(d, a, b, c, 12, 0xe6db99e5, 11);
    MD5_H(c, d, a, b, 15, 0x1fa27cf8, 16);
    MD5_H(b, c, d, a, 2, 0xc4ac5665, 23);

    MD5_I(a, b, c, d, 0, 0xf4292244, 6);
    MD5_I(d, a, b, c, 7, 0x432aff97, 10);
    MD5_I(c, d, a, b, 14, 0xab9423a7, 15);
    MD5_I(b, c, d, a, 5, 0xfc93a039, 21);
    MD5_I(a, b, c, d, 12, 0x655b59c3, 6);
    MD5_I(d, a, b, c, 3, 0x8f0ccc92, 10);
    MD5_I(c, d, a, b, 10, 0xffeff47d, 15);
    MD5_I(b, c, d, a, 1, 0x85845dd1, 21);
    MD5_I(a, b, c, d, 8, 0x6fa87e4f, 6);
    MD5_I(d, a, b, c, 15, 0xfe2ce6e0, 10);
    MD5_I(c, d, a, b, 6, 0xa3014314, 15);
    MD5_I(b, c, d, a, 13, 0x4e0811a1, 21);
    MD5_I(a, b, c, d, 4, 0xf7537e82, 6);
    MD5_I(d, a, b, c, 11, 0xbd3af235, 10);
    MD5_I(c, d, a, b, 2, 0x2ad7d2bb, 15);
    MD5_I(b, c, d, a, 9, 0xeb86d391, 21);

    a += a0;
    b += b0;
    c += c0;
    d += d0;
  }
  state[0] = a;
  state[1] = b;
  state[2] = c;
  state[3] = d;
}

#undef MD5_F
#undef MD5_G
#undef MD5_H
#undef MD5_I

}  // namespace

void Md5Context::Start() {
  state_[0] = 0x67452301;
  state_[1] = 0xefcdab89;
  state_[2] = 0x98badcfe;
  state_[3] = 0x10325476;
  // A zero count also marks block_ as empty, so its old bytes need no clearing.
  bitsLow_ = 0;
  bitsHigh_ = 0;
  finished_ = false;
}

void Md5Context::Add(const void* data, size_t size) {
  if (finished_ || size == 0) return;
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  // Bytes already waiting in block_: after 70 bytes the count is 560 bits, 560 >> 3 is 70, and 70
  // & 63 gives 6.
  size_t used = (bitsLow_ >> 3) & 63;
  // Added in 64 bits so that a carry out of the low word, which comes at 512 MiB of data, reaches
  // bitsHigh_.
  const uint64_t bits = (uint64_t{bitsHigh_} << 32 | bitsLow_) + uint64_t{size} * 8;
  bitsLow_ = static_cast<uint32_t>(bits);
  bitsHigh_ = static_cast<uint32_t>(bits >> 32);
  if (used != 0) {
    const size_t take = size < 64 - used ? size : 64 - used;
    std::memcpy(block_ + used, bytes, take);
    used += take;
    bytes += take;
    size -= take;
    // Still not a full block: the bytes stay in block_ for the next call, and nothing is left in
    // data.
    if (used < 64) return;
    Compress(state_, block_, 1);
  }
  Compress(state_, bytes, size / 64);
  bytes += size & ~size_t{63};
  // With 150 bytes and an empty block_, two blocks went straight to Compress and the last 22 bytes
  // are kept here.
  std::memcpy(block_, bytes, size & 63);
}

void Md5Context::Finish() {
  if (finished_) return;
  uint8_t length[8];
  // The length must be saved before the padding goes in, because Add counts the padding as well.
  PutWord(length, bitsLow_);
  PutWord(length + 4, bitsHigh_);
  // One 0x80 byte, then zeros until 56 bytes into a block; then the length.
  static const uint8_t kPadding[64] = {0x80};
  const size_t used = (bitsLow_ >> 3) & 63;
  // Fills up to byte 56 of a block, leaving 8 for the length. With 3 bytes used it adds 53; with
  // 60 used the length no longer fits, so it adds 60 and ends at byte 56 of the next block. The
  // extreme, 56 used, takes all 64 bytes of kPadding.
  Add(kPadding, used < 56 ? 56 - used : 120 - used);
  Add(length, 8);
  for (size_t i = 0; i < 4; ++i) PutWord(digest_ + 4 * i, state_[i]);
  // Set only now, since Add ignores its input once this is true and would have dropped the
  // padding.
  finished_ = true;
}

bool Md5Context::HexDigest(std::string* hex) const {
  if (!finished_) return false;
  *hex = HexText(digest_, sizeof digest_);
  return true;
}

}  // namespace prereq
