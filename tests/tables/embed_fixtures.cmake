# Writes OUTPUT, a C++ file that holds every file under FIXTURES as bytes, so the unit tests
# read the fixture tables through the in-memory file system on every build (Windows too).
#   cmake -DFIXTURES=dir -DOUTPUT=file.cc -P embed_fixtures.cmake
file(GLOB_RECURSE files RELATIVE ${FIXTURES} ${FIXTURES}/*)
list(SORT files)
set(entries "")
foreach(name ${files})
  file(READ ${FIXTURES}/${name} hex HEX)
  string(LENGTH "${hex}" digits)
  math(EXPR size "${digits} / 2")
  string(REGEX REPLACE "(..)" "\\\\x\\1" escaped "${hex}")
  string(APPEND entries "    {\"${name}\", std::string(\"${escaped}\", ${size})},\n")
endforeach()
file(WRITE ${OUTPUT}.new "// Made by tests/tables/embed_fixtures.cmake from tests/tables/fixtures.
#include \"table_fixtures.h\"

namespace kaltor::testing {

const std::map<std::string, std::string>& tableFixtures() {
  static const std::map<std::string, std::string> fixtures = {
${entries}  };
  return fixtures;
}

}  // namespace kaltor::testing
")
file(COPY_FILE ${OUTPUT}.new ${OUTPUT} ONLY_IF_DIFFERENT)
file(REMOVE ${OUTPUT}.new)
