// Small replacements for pieces of the standard library and the start-up runtime that the two
// programs never need, linked ahead of the originals.
//
// The programs are built without exceptions. The standard library's container code still reports
// impossible states (length beyond max_size, out-of-memory) by throwing; replacing those few
// entry points with a plain stop keeps the unwinder and the demangler out of the exes.
#include <cstdint>
#include <cstdlib>
#include <new>

namespace std {
void __throw_length_error(const char*) { abort(); }
void __throw_logic_error(const char*) { abort(); }
void __throw_out_of_range(const char*) { abort(); }
void __throw_out_of_range_fmt(const char*, ...) { abort(); }
void __throw_invalid_argument(const char*) { abort(); }
void __throw_bad_alloc() { abort(); }
void __throw_bad_array_new_length() { abort(); }
void __throw_bad_function_call() { abort(); }
void __glibcxx_assert_fail(const char*, int, const char*, const char*) noexcept { abort(); }
}  // namespace std

void* operator new(std::size_t size) {
  void* p = std::malloc(size == 0 ? 1 : size);
  if (p == nullptr) std::abort();
  return p;
}
void* operator new[](std::size_t size) { return operator new(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

// The start-up code mends the references a linker could only point at another library's data
// through the runtime's pseudo-relocation list. The programs are linked statically against
// libraries whose data they reach through functions alone, so the linker leaves that list empty
// and the mending code can stay out; were an entry ever made, the program stops at start-up
// instead of running with a reference left unmended.
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST__;
extern "C" char __RUNTIME_PSEUDO_RELOC_LIST_END__;
namespace {
// The address as a number the compiler cannot reason about: the list's two ends are distinct
// symbols, which it would otherwise take for distinct objects at distinct addresses.
uintptr_t OpaqueAddress(const char* symbol) {
  uintptr_t address = reinterpret_cast<uintptr_t>(symbol);
  asm("" : "+r"(address));
  return address;
}
}  // namespace
extern "C" void _pei386_runtime_relocator() {
  const uintptr_t listBytes = OpaqueAddress(&__RUNTIME_PSEUDO_RELOC_LIST_END__) -
                              OpaqueAddress(&__RUNTIME_PSEUDO_RELOC_LIST__);
  // A list with entries holds a header of two or three words before them.
  if (listBytes >= 8) abort();
}

// The standard library reports a math function's domain or range error through this hook; the
// runtime's own prints it to the standard error stream. Neither program calls a math function;
// should one ever be called, answering 0 keeps the library's usual handling (errno set, the
// usual value returned) without the printing code.
struct _exception;
extern "C" int _matherr(_exception*) { return 0; }

// The start-up code puts this filter before the one it found; the runtime's own turns faults into
// signals, and the programs set no signal handlers, so a fault goes on to the earlier filter, or
// to the system's handling, as it would without it.
using ExceptionFilter = long(__stdcall*)(void*);
extern "C" {
ExceptionFilter __mingw_oldexcpt_handler = nullptr;
long __stdcall _gnu_exception_handler(void* exceptionPointers) {
  return __mingw_oldexcpt_handler != nullptr ? __mingw_oldexcpt_handler(exceptionPointers) : 0;
}
}
