# Cross-compiling for Windows x86-64 with Debian's mingw-w64 (the posix threads flavour, which
# gives std::thread and friends through winpthreads).
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(ILKROVAN_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${ILKROVAN_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${ILKROVAN_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${ILKROVAN_MINGW_TRIPLET}-windres)

# Libraries and packages come from the mingw-w64 tree and from the prefixes given on the command
# line (SDL3 and GoogleTest built for Windows); the build machine's own never leak in. Programs
# (generators, wine) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${ILKROVAN_MINGW_TRIPLET} ${CMAKE_PREFIX_PATH})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The Microsoft C runtime's "%I64d" length modifiers (SDL_PRIs64 on Windows) are right here;
# -Wpedantic would flag each of them as not ISO.
set(CMAKE_C_FLAGS_INIT "-Wno-pedantic-ms-format")
set(CMAKE_CXX_FLAGS_INIT "-Wno-pedantic-ms-format")

# The package runs without mingw's runtime DLLs: libgcc, libstdc++ and winpthread are linked
# into every program and library.
set(ILKROVAN_MINGW_STATIC_RUNTIME "-static -static-libgcc -static-libstdc++")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${ILKROVAN_MINGW_STATIC_RUNTIME}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${ILKROVAN_MINGW_STATIC_RUNTIME}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${ILKROVAN_MINGW_STATIC_RUNTIME}")

# Test programs run under wine; tools/windows_run.sh gives it a prefix of its own and no logging.
get_filename_component(ILKROVAN_TOOLCHAIN_ROOT "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(CMAKE_CROSSCOMPILING_EMULATOR /bin/bash "${ILKROVAN_TOOLCHAIN_ROOT}/tools/windows_run.sh")
