# Writes version.h for the build: the project's version and, where the source
# is a git checkout and git is installed, the commit it was built from (with
# "-dirty" for uncommitted changes). A source tree without git simply has no
# commit. The file is rewritten only when its text changes.
#   cmake -DSOURCE_DIR=... -DOUTPUT=... -DVERSION=... -P version.cmake
set(commit "")
find_package(Git QUIET)
if(GIT_FOUND AND EXISTS "${SOURCE_DIR}/.git")
  execute_process(COMMAND "${GIT_EXECUTABLE}" -C "${SOURCE_DIR}" describe --always --dirty --abbrev=12 --exclude=*
                  OUTPUT_VARIABLE commit OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET RESULT_VARIABLE failed)
  if(failed)
    set(commit "")
  endif()
endif()
if(commit)
  set(text "${VERSION} (commit ${commit})")
else()
  set(text "${VERSION}")
endif()
set(content "// Made by cmake/version.cmake at build time.\n#pragma once\nnamespace lk {\ninline constexpr const char* kVersion = \"${VERSION}\";\ninline constexpr const char* kVersionText = \"${text}\";\n}  // namespace lk\n")
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" old)
endif()
if(NOT old STREQUAL content)
  file(WRITE "${OUTPUT}" "${content}")
endif()
