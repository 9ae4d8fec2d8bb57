# nlohmann-json, header-only (Debian: nlohmann-json3-dev). A native build finds it where the
# system keeps it. A cross build searches only the target's root, and must never take the
# host's whole /usr/include: it gets a folder of its own in the build tree that links the
# nlohmann headers alone.
if(CMAKE_CROSSCOMPILING)
  set(KALTOR_NLOHMANN_JSON_HEADERS /usr/include/nlohmann CACHE PATH
      "The nlohmann-json headers of the host (its nlohmann folder)")
  if(NOT EXISTS ${KALTOR_NLOHMANN_JSON_HEADERS}/json.hpp)
    message(FATAL_ERROR
            "nlohmann-json not found in ${KALTOR_NLOHMANN_JSON_HEADERS} (apt-get install nlohmann-json3-dev)")
  endif()
  set(KALTOR_NLOHMANN_JSON_INCLUDE ${CMAKE_BINARY_DIR}/nlohmann-json-include)
  file(MAKE_DIRECTORY ${KALTOR_NLOHMANN_JSON_INCLUDE})
  file(CREATE_LINK ${KALTOR_NLOHMANN_JSON_HEADERS} ${KALTOR_NLOHMANN_JSON_INCLUDE}/nlohmann SYMBOLIC)
else()
  find_path(KALTOR_NLOHMANN_JSON_INCLUDE nlohmann/json.hpp REQUIRED
            DOC "The folder that holds nlohmann/json.hpp (apt-get install nlohmann-json3-dev)")
endif()
# What a target links to include <nlohmann/json.hpp>.
add_library(kaltor_nlohmann_json INTERFACE)
target_include_directories(kaltor_nlohmann_json SYSTEM INTERFACE ${KALTOR_NLOHMANN_JSON_INCLUDE})
