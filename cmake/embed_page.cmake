# Run as a script (cmake -P) at build time: writes OUTPUT, a header holding the page's CSS
# and JavaScript (CSS and JS, files kept as real sources) verbatim, the base64 SHA-256 of
# each for the page's Content-Security-Policy, and VERSION.

function(hex_to_base64 hex out)
  set(alphabet "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/")
  string(LENGTH "${hex}" length)
  set(result "")
  set(i 0)
  while(i LESS length)
    math(EXPR left "${length} - ${i}")
    if(left GREATER 6)
      set(left 6)
    endif()
    string(SUBSTRING "${hex}" ${i} ${left} chunk)
    string(LENGTH "${chunk}" have)
    while(have LESS 6)
      string(APPEND chunk "0")
      string(LENGTH "${chunk}" have)
    endwhile()
    math(EXPR value "0x${chunk}")
    math(EXPR chars "${left} / 2 + 1")  # 3 bytes give 4 characters, 2 give 3, 1 gives 2
    foreach(shift 18 12 6 0)
      if(chars GREATER 0)
        math(EXPR index "(${value} >> ${shift}) & 63")
        string(SUBSTRING "${alphabet}" ${index} 1 char)
        string(APPEND result "${char}")
      else()
        string(APPEND result "=")
      endif()
      math(EXPR chars "${chars} - 1")
    endforeach()
    math(EXPR i "${i} + 6")
  endwhile()
  set(${out} "${result}" PARENT_SCOPE)
endfunction()

function(embed file closing name)
  file(READ "${file}" text)
  string(TOLOWER "${text}" lower)
  string(FIND "${lower}" "${closing}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds ${closing}, which would end its element in the page")
  endif()
  string(FIND "${text}" ")KALTOR_ASSET\"" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${file} holds the delimiter of its string literal")
  endif()
  file(SHA256 "${file}" hex)
  hex_to_base64("${hex}" hash)
  set(${name}_TEXT "${text}" PARENT_SCOPE)
  set(${name}_HASH "sha256-${hash}" PARENT_SCOPE)
endfunction()

embed("${CSS}" "</style" CSS)
embed("${JS}" "</script" JS)
set(header "// Made by cmake/embed_page.cmake from ${CSS} and ${JS}: edit those.
#pragma once

#include <string_view>

namespace kaltor::html_assets {

inline constexpr std::string_view kVersion = \"kaltor ${VERSION}\";
inline constexpr std::string_view kCssHash = \"${CSS_HASH}\";
inline constexpr std::string_view kJsHash = \"${JS_HASH}\";
inline constexpr std::string_view kCss = R\"KALTOR_ASSET(${CSS_TEXT})KALTOR_ASSET\";
inline constexpr std::string_view kJs = R\"KALTOR_ASSET(${JS_TEXT})KALTOR_ASSET\";

}  // namespace kaltor::html_assets
")
file(WRITE "${OUTPUT}.tmp" "${header}")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
