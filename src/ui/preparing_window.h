// The small start-up window shown while the chainer prepares and searches.
#pragma once

#include <cstdint>

namespace prereq {

// String-table ids of the start-up window's status texts.
constexpr uint32_t kStringPreparing = 220;
constexpr uint32_t kStringSearching = 223;

class PreparingWindow {
 public:
  // Shows the window with a status text from the string table; nothing in silent mode.
  void ShowStatus(uint32_t stringId) { (void)stringId; }
  void Close() {}
};

}  // namespace prereq
