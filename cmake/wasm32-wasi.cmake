# The browser build: plain clang with Debian's wasi-libc, libc++ and
# compiler-rt for wasm32-wasi, linked by lld into one .wasm that our own
# JavaScript host loads (frontends/web/www). No exceptions: libc++ for wasm32
# is built without them, so `throw` does not link.
#
#   cmake --preset web     (or -DCMAKE_TOOLCHAIN_FILE=cmake/wasm32-wasi.cmake)
set(CMAKE_SYSTEM_NAME Generic)
set(CMAKE_SYSTEM_PROCESSOR wasm32)
set(LATCHKEY_WEB ON CACHE BOOL "Build the browser version (WebAssembly)" FORCE)

find_program(LATCHKEY_WASM_CXX NAMES clang++-14 clang++ REQUIRED)
find_program(LATCHKEY_WASM_CC NAMES clang-14 clang REQUIRED)
set(CMAKE_C_COMPILER ${LATCHKEY_WASM_CC})
set(CMAKE_CXX_COMPILER ${LATCHKEY_WASM_CXX})
set(CMAKE_C_COMPILER_TARGET wasm32-wasi)
set(CMAKE_CXX_COMPILER_TARGET wasm32-wasi)

# Debian puts the wasi sysroot under the system's include and lib folders
# (/usr/include/wasm32-wasi, /usr/lib/wasm32-wasi), where clang looks for
# that target by itself. Host headers must never leak in.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# No exceptions anywhere in this build, and no run-time type information
# (nothing asks for it; its type names are bytes a phone downloads); a
# reactor module (no main) whose exports the page calls.
set(CMAKE_CXX_FLAGS_INIT "-fno-exceptions -fno-rtti")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-mexec-model=reactor -Wl,-z,stack-size=1048576")

# The compiler checks link a plain program, which a reactor does not need.
set(CMAKE_TRY_COMPILE_TARGET_TYPE STATIC_LIBRARY)
