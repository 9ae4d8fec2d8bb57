# Compiler warnings for the targets of this project. They are set per target, not for the
# whole build, so that code built here from elsewhere (GoogleTest from its sources, for the
# Windows build) is compiled with its own flags and never under our -Werror.
function(kaltor_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
  if(KALTOR_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()
