#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "output/failure.h"
#include "output/report_writer.h"
#include "platform/file_system.h"
#include "scanner/source_stack.h"

namespace kaltor {

// The scan of one run: the stack of open source files, ProcedureMode and the drive prefix
// put in front of every file name. It reads the file on top of the stack line by line and
// hands each line to its statement handler, which writes the tree through the report writer.
// A handler that opens a file leaves it on top, so nesting costs no call depth.
class Scanner {
 public:
  Scanner(FileSystem& fileSystem, ReportWriter& writer, std::string drivePrefix);

  // Opens the start file (its path already formed) at level 1; false when it can't be opened.
  bool openStart(const std::string& path);
  // Scans until the start file has been closed. Returns the failure that ended the scan
  // early, if one did; the files still open are then left to closeAll.
  std::optional<Failure> scan();
  // Closes whatever is still open, top first, ignoring failures.
  void closeAll() { sources_.closeAll(); }

  // What the statement handlers work with.
  int level() const { return sources_.level(); }
  ReportWriter& writer() { return writer_; }
  bool procedureMode() const { return procedureMode_; }
  void setProcedureMode(bool on) { procedureMode_ = on; }
  // Opens the drive prefix followed by `fileName` one level deeper; `*opened` says whether it
  // did. A file that can't be opened, for whatever reason, gets " (file not found)" after its
  // item and leaves the level as it was; writing that marker is what can fail.
  std::optional<Failure> nestedOpen(std::string_view fileName, bool* opened);
  // A nested open that only tests the file: when it opens, it is closed again at once.
  std::optional<Failure> probeOpen(std::string_view fileName);

 private:
  SourceStack sources_;
  ReportWriter& writer_;
  std::string drivePrefix_;
  // While on, DO lines are passed over.
  bool procedureMode_ = false;
};

}  // namespace kaltor
