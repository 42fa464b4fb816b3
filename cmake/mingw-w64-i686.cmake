# Cross-compiling for 32-bit Windows with mingw-w64. PREREQ_MINGW_THREADS picks the thread model:
# "win32" for the product (no pthread runtime), "posix" for test binaries that need std::mutex.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR i686)

if(NOT DEFINED PREREQ_MINGW_THREADS)
  set(PREREQ_MINGW_THREADS win32)
endif()
set(PREREQ_MINGW_THREADS "${PREREQ_MINGW_THREADS}" CACHE STRING "mingw thread model")

set(_prefix i686-w64-mingw32)
set(CMAKE_C_COMPILER ${_prefix}-gcc-${PREREQ_MINGW_THREADS})
set(CMAKE_CXX_COMPILER ${_prefix}-g++-${PREREQ_MINGW_THREADS})
set(CMAKE_RC_COMPILER ${_prefix}-windres)
set(CMAKE_FIND_ROOT_PATH /usr/${_prefix})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
