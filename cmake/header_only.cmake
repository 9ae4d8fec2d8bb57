# kaltor_header_only(TARGET FOLDER HEADER PACKAGE): an interface target TARGET that includes
# the host's header-only library whose headers sit in /usr/include/FOLDER (HEADER is one of
# them, PACKAGE the Debian package that has it). A native build finds the folder where the
# system keeps it. A cross build searches only the target's root and must never take the
# host's whole /usr/include: it gets a folder of its own in the build tree that links FOLDER
# alone. The host's folder can be named in the cache variable KALTOR_<FOLDER>_HEADERS.
function(kaltor_header_only target folder header package)
  string(TOUPPER ${folder} name)
  if(CMAKE_CROSSCOMPILING)
    set(KALTOR_${name}_HEADERS /usr/include/${folder} CACHE PATH
        "The ${folder} headers of the host")
    set(headers ${KALTOR_${name}_HEADERS})
    if(NOT EXISTS ${headers}/${header})
      message(FATAL_ERROR "${folder}/${header} not found in ${headers} (apt-get install ${package})")
    endif()
    set(include ${CMAKE_BINARY_DIR}/${folder}-include)
    file(MAKE_DIRECTORY ${include})
    file(CREATE_LINK ${headers} ${include}/${folder} SYMBOLIC)
  else()
    find_path(KALTOR_${name}_INCLUDE ${folder}/${header} REQUIRED
              DOC "The folder that holds ${folder}/${header} (apt-get install ${package})")
    set(include ${KALTOR_${name}_INCLUDE})
  endif()
  add_library(${target} INTERFACE)
  target_include_directories(${target} SYSTEM INTERFACE ${include})
endfunction()
