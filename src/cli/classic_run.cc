#include "cli/classic_run.h"

#include <functional>
#include <memory>
#include <set>
#include <string_view>

#include "cli/command_line.h"
#include "cli/run_messages.h"
#include "graph/reference_name.h"
#include "output/report_writer.h"
#include "output/screen_sink.h"
#include "scanner/scanner.h"
#include "session/scan_session.h"
#include "session/start_path.h"

namespace kaltor {

namespace {

// The dialogue's screen, unseen.
class UnseenScreen : public Console {
 public:
  int lineWidth() const override { return 80; }
  void clearScreen() override {}
  void show(std::string_view) override {}
  void showUtf8(std::string_view) override {}
  void newLine() override {}
  void beep() override {}
  void flush() override {}
};

// The report's records as the tree output: the two heading lines dropped, CR LF as LF, the
// end byte and the filler after it dropped.
class ReportAsTree : public ReportFile {
 public:
  explicit ReportAsTree(OutputStream& out) : out_(out) {}
  FsError writeRecords(const char* data, std::size_t size) override {
    std::string_view bytes(data, size);
    for (std::size_t i = 0; i < bytes.size() && !ended_; ++i) {
      const char c = bytes[i];
      if (skip_ > 0) {
        --skip_;
      } else if (c == 0x1A) {
        ended_ = true;
      } else if (c == '\r') {
        heldCr_ = true;
      } else {
        if (heldCr_ && c != '\n') text_.push_back('\r');
        heldCr_ = false;
        text_.push_back(c);
      }
    }
    out_.write(text_);
    text_.clear();
    return out_.failure();
  }
  FsError close() override { return FsError::kNone; }

 private:
  OutputStream& out_;
  std::size_t skip_ = kReportTitle.size() + 4;  // the title and two CR LF
  bool heldCr_ = false;
  bool ended_ = false;
  std::string text_;
};

// A source file that notes whether its bytes (up to a Ctrl-Z) hold an LF and a CR.
class LineEndWatch : public SourceFile {
 public:
  LineEndWatch(std::unique_ptr<SourceFile> file, std::function<void(bool, bool)> closed)
      : file_(std::move(file)), closed_(std::move(closed)) {}
  ReadResult read(char* buffer, std::size_t capacity) override {
    const ReadResult result = file_->read(buffer, capacity);
    for (std::size_t i = 0; i < result.bytes && !ended_; ++i) {
      if (buffer[i] == '\n') sawLf_ = true;
      if (buffer[i] == '\r') sawCr_ = true;
      if (buffer[i] == 0x1A) ended_ = true;
    }
    return result;
  }
  FsError close() override {
    closed_(sawLf_, sawCr_);
    return file_->close();
  }

 private:
  std::unique_ptr<SourceFile> file_;
  std::function<void(bool, bool)> closed_;
  bool sawLf_ = false;
  bool sawCr_ = false;
  bool ended_ = false;
};

// The file system as the scanner sees it in a classic run: sources are watched for LF line
// ends, and the report goes to the run's output.
class ClassicFiles : public FileSystem {
 public:
  ClassicFiles(FileSystem& files, const AnalysisOptions& options, OutputStream& out,
               std::string* messages)
      : files_(files), options_(options), out_(out), messages_(messages) {}

  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override {
    auto file = files_.openForReading(path, error);
    if (!file) return file;
    return std::make_unique<LineEndWatch>(std::move(file), [this, path](bool lf, bool cr) {
      if (lf && !cr && warned_.insert(path).second) {
        messages_->append("kaltor: warning: " + shownName(path) +
                          " has LF line ends but no CR: the dialogue reads it as a few long "
                          "lines\n");
      }
    });
  }
  FsError probe(const std::string& path) override { return files_.probe(path); }
  std::optional<std::string> resolve(const std::string& path) override {
    return files_.resolve(path);
  }
  bool listFolder(const std::string& path, std::vector<FolderEntry>* entries) override {
    return files_.listFolder(path, entries);
  }
  std::unique_ptr<ReportFile> createReport(const std::string&, FsError* error) override {
    *error = FsError::kNone;
    if (options_.format == OutputFormat::kReport) return std::make_unique<StreamRecords>(out_);
    return std::make_unique<ReportAsTree>(out_);
  }

 private:
  FileSystem& files_;
  const AnalysisOptions& options_;
  OutputStream& out_;
  std::string* messages_;
  std::set<std::string> warned_;
};

}  // namespace

int runClassic(const AnalysisOptions& options, FileSystem& fileSystem, OutputStream& out,
               std::string* messages) {
  ClassicFiles files(fileSystem, options, out, messages);
  UnseenScreen unseen;
  for (const std::string& start : options.starts) {
    // START's folder is the drive prefix unless -d gives one; the rest is the second answer.
    const std::string drivePrefix =
        options.drive ? drivePrefixFrom(*options.drive) : std::string(folderPart(start));
    const std::string answer = options.drive ? start : start.substr(drivePrefix.size());
    const std::string startPath = drivePrefix + startFileNameFrom(answer);

    ScreenSink screen(unseen);
    ReportWriter writer(screen, files);
    Scanner scanner(files, writer, drivePrefix);
    if (!scanner.openStart(startPath)) {
      const FsError why = fileSystem.whyNotReadable(startPath);
      messages->append(
          fileMessage("cannot read", startPath, why == FsError::kNone ? FsError::kNotFound : why));
      return kExitFailure;
    }
    const auto failure = scanIntoReport(scanner, writer, startPath);
    scanner.closeAll();
    writer.endRun();
    // A failed write of the output is told once, as the run's output failure.
    if (failure && !out.failed()) {
      messages->append(std::string("kaltor: ") + failureMessage(*failure) +
                       " while reading the application\n");
      return kExitFailure;
    }
    if (failure) return kExitFailure;
  }
  return kExitCompleted;
}

}  // namespace kaltor
