# Run by CPack on the staged files before the package is made: Debian keeps manual pages
# compressed with gzip -9n (no name or time stamp inside, so the package is reproducible).
# A source package has none to compress.
file(GLOB_RECURSE pages "${CPACK_TEMPORARY_DIRECTORY}/*/share/man/man1/*.1")
foreach(page IN LISTS pages)
  execute_process(COMMAND gzip -9nf "${page}" RESULT_VARIABLE status)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "gzip ${page} failed: ${status}")
  endif()
endforeach()
