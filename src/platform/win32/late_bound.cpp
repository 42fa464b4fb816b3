#include "platform/win32/late_bound.h"

#include "platform/win32/win32_api.h"

static_assert(sizeof(long) == sizeof(LONG), "the error is published with the Interlocked calls");

namespace prereq::win32 {
namespace {

// What a binding that failed publishes: no export has this address.
const char kUnbound = 0;
void* const kUnboundMark = const_cast<char*>(&kUnbound);

// A failed call that left no error code still has to read as a failure.
uint32_t LastErrorOr(uint32_t fallback) {
  const DWORD error = GetLastError();
  return error != ERROR_SUCCESS ? error : fallback;
}

}  // namespace

void* LateBinding::Address(uint32_t* error) {
  // A full barrier: what the publisher wrote before its exchange is seen after this read.
  void* published = InterlockedCompareExchangePointer(&published_, nullptr, nullptr);
  if (published == nullptr) {
    uint32_t reason = 0;
    void* bound = Bind(&reason);
    if (bound == nullptr) {
      // The first failure's reason stays, whoever publishes the mark.
      InterlockedCompareExchange(&error_, static_cast<LONG>(reason), 0);
      bound = kUnboundMark;
    }
    void* earlier = InterlockedCompareExchangePointer(&published_, bound, nullptr);
    published = earlier != nullptr ? earlier : bound;
  }
  if (published != kUnboundMark) return published;
  if (error != nullptr) {
    *error = static_cast<uint32_t>(InterlockedCompareExchange(&error_, 0, 0));
  }
  return nullptr;
}

void* LateBinding::Bind(uint32_t* error) const {
  HMODULE module = LoadLibraryW(library_);
  if (module == nullptr) {
    *error = LastErrorOr(ERROR_MOD_NOT_FOUND);
    return nullptr;
  }
  void* address = ProcAddress<void*>(module, name_);
  if (address == nullptr) {
    *error = LastErrorOr(ERROR_PROC_NOT_FOUND);
    FreeLibrary(module);
  }
  return address;
}

}  // namespace prereq::win32
