# CLI11, header-only (Debian: libcli11-dev). A native build finds it where the system keeps
# it. A cross build searches only the target's root, and must never take the host's whole
# /usr/include: it gets a folder of its own in the build tree that links the CLI11 headers
# alone.
if(CMAKE_CROSSCOMPILING)
  set(KALTOR_CLI11_HEADERS /usr/include/CLI CACHE PATH "The CLI11 headers of the host (its CLI folder)")
  if(NOT EXISTS ${KALTOR_CLI11_HEADERS}/CLI.hpp)
    message(FATAL_ERROR "CLI11 not found in ${KALTOR_CLI11_HEADERS} (apt-get install libcli11-dev)")
  endif()
  set(KALTOR_CLI11_INCLUDE ${CMAKE_BINARY_DIR}/cli11-include)
  file(MAKE_DIRECTORY ${KALTOR_CLI11_INCLUDE})
  file(CREATE_LINK ${KALTOR_CLI11_HEADERS} ${KALTOR_CLI11_INCLUDE}/CLI SYMBOLIC)
else()
  find_path(KALTOR_CLI11_INCLUDE CLI/CLI.hpp REQUIRED
            DOC "The folder that holds CLI/CLI.hpp (apt-get install libcli11-dev)")
endif()
