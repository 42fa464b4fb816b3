// COM on the calling thread for an object's life, apartment-threaded: the shell needs it there to
// open file types that shell extensions handle.
#pragma once

#include "platform/com.h"

namespace prereq {

class ComApartment {
 public:
  // Every call that succeeds (S_OK, or S_FALSE when the thread had COM already) is balanced.
  explicit ComApartment(Com& com) : com_(com), initialised_(com.Initialize() >= 0) {}
  ~ComApartment() {
    if (initialised_) com_.Uninitialize();
  }
  ComApartment(const ComApartment&) = delete;
  ComApartment& operator=(const ComApartment&) = delete;

 private:
  Com& com_;
  bool initialised_;
};

}  // namespace prereq
