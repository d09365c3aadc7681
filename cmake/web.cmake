# What the browser build uses in place of the host's packages.

# nlohmann-json is header-only: its headers come from the host through a
# folder that holds only them, so no other host header can leak in.
find_path(LATCHKEY_JSON_HOST_INCLUDE nlohmann/json.hpp
  PATHS /usr/include /usr/local/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH REQUIRED)
set(LATCHKEY_JSON_INCLUDE ${CMAKE_BINARY_DIR}/json-include)
file(MAKE_DIRECTORY ${LATCHKEY_JSON_INCLUDE})
file(CREATE_LINK ${LATCHKEY_JSON_HOST_INCLUDE}/nlohmann ${LATCHKEY_JSON_INCLUDE}/nlohmann SYMBOLIC)
add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
target_include_directories(nlohmann_json::nlohmann_json SYSTEM INTERFACE ${LATCHKEY_JSON_INCLUDE})
# libc++ for wasm32 has no <filesystem>.
target_compile_definitions(nlohmann_json::nlohmann_json INTERFACE
  JSON_HAS_FILESYSTEM=0 JSON_HAS_EXPERIMENTAL_FILESYSTEM=0)
