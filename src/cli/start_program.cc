#include "cli/start_program.h"

#include "graph/reference_name.h"
#include "session/start_path.h"

namespace kaltor {

StartProgram startProgramFrom(std::string_view start, const std::optional<std::string>& drive) {
  const std::string name = withDefaultExtension(start, ".PRG");
  if (drive) {
    std::string prefix = drivePrefixFrom(*drive);
    return StartProgram{prefix + name, prefix};
  }
  return StartProgram{name, std::string(folderPart(name))};
}

}  // namespace kaltor
