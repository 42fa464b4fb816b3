// A value computed at its first use and kept, for objects that more than one thread asks.
#pragma once

#include <atomic>
#include <memory>

namespace prereq {

// Threads may race on the first use: each one that finds nothing published computes the value
// itself, the first to publish wins and the others drop theirs. So the computation must give the
// same answer whenever it runs and may run more than once (it asks the system and changes nothing
// another one would see). Lock-free: the product's thread model has no standard mutex.
template <typename T>
class ComputedOnce {
 public:
  ComputedOnce() = default;
  ~ComputedOnce() { delete published_.load(std::memory_order_acquire); }
  ComputedOnce(const ComputedOnce&) = delete;
  ComputedOnce& operator=(const ComputedOnce&) = delete;

  // The published value; compute() gives it when there is none yet. The reference stays valid
  // for the life of this object.
  template <typename Compute>
  const T& Get(Compute compute) {
    if (const T* value = published_.load(std::memory_order_acquire)) return *value;
    std::unique_ptr<T> mine(new T(compute()));
    T* earlier = nullptr;
    if (published_.compare_exchange_strong(earlier, mine.get(), std::memory_order_acq_rel,
                                           std::memory_order_acquire)) {
      return *mine.release();
    }
    return *earlier;
  }

 private:
  std::atomic<T*> published_{nullptr};
};

}  // namespace prereq
