# prereq.exe and prereq-lint.exe: clang for 32-bit Windows, linked by lld with link-time
# optimisation, against the C++ library and runtime of mingw-w64's GCC (win32 thread model, no
# pthread runtime). GCC 12 itself stops with an internal error when it optimises at link time.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

set(_target i686-w64-mingw32)
file(GLOB _gcc_dirs /usr/lib/gcc/${_target}/*-win32)
list(SORT _gcc_dirs COMPARE NATURAL ORDER DESCENDING)
list(GET _gcc_dirs 0 _gcc)
set(CMAKE_C_COMPILER clang)
set(CMAKE_C_COMPILER_TARGET ${_target})
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_CXX_COMPILER_TARGET ${_target})
set(CMAKE_RC_COMPILER ${_target}-windres)
# The libraries hold LLVM bitcode: LLVM's archiver indexes it.
set(CMAKE_AR /usr/bin/llvm-ar)
set(CMAKE_RANLIB /usr/bin/llvm-ranlib)
set(CMAKE_CXX_FLAGS_INIT
    "-nostdinc++ -isystem ${_gcc}/include/c++ -isystem ${_gcc}/include/c++/${_target} -isystem ${_gcc}/include/c++/backward")
# The C++ include options reach the link line too, where they mean nothing.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fuse-ld=lld -L${_gcc} -Wno-unused-command-line-argument")
set(CMAKE_FIND_ROOT_PATH /usr/${_target})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
