#include "graph/read_ahead.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <mutex>
#include <new>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "graph/graph_builder.h"
#include "memory_file_system.h"
#include "render/output_stream.h"
#include "render/tree_renderer.h"

namespace kaltor {
namespace {

using testing::MemoryFileSystem;

// Files in memory that may be read from several threads: every call, and every read and
// close of a file handed out, goes to the files under one lock. Reads of chosen paths fail,
// and chosen paths are refused to concurrent opens.
class ConcurrentFiles : public FileSystem {
 public:
  // Without `concurrently` the same files are read from one thread only.
  explicit ConcurrentFiles(MemoryFileSystem& files, bool concurrently = true)
      : files_(files), concurrently_(concurrently) {}

  void failReads(const std::string& path, FsError error) { failedReads_[path] = error; }
  void refuseConcurrently(const std::string& path) { refused_.insert(path); }
  // A worker's open of any path runs out of memory (std::bad_alloc), the run's does not.
  void runOutOfMemoryOnWorkers() { runOut_ = true; }
  // Every path looked for without waiting is put off the first time, as if its folder were
  // being read.
  void putOffOnce() { putOff_ = true; }
  std::size_t opensOf(const std::string& path) {
    const std::lock_guard<std::mutex> hold(lock_);
    return static_cast<std::size_t>(
        std::count(files_.opened().begin(), files_.opened().end(), path));
  }

  std::unique_ptr<SourceFile> openForReading(const std::string& path, FsError* error) override {
    const std::lock_guard<std::mutex> hold(lock_);
    return wrap(path, files_.openForReading(path, error));
  }
  FsError probe(const std::string& path) override {
    const std::lock_guard<std::mutex> hold(lock_);
    return files_.probe(path);
  }
  std::optional<std::string> resolve(const std::string& path) override {
    const std::lock_guard<std::mutex> hold(lock_);
    return files_.resolve(path);
  }
  std::unique_ptr<ReportFile> createReport(const std::string& name, FsError* error) override {
    const std::lock_guard<std::mutex> hold(lock_);
    return files_.createReport(name, error);
  }
  bool listFolder(const std::string& path, std::vector<FolderEntry>* entries) override {
    const std::lock_guard<std::mutex> hold(lock_);
    return files_.listFolder(path, entries);
  }
  unsigned concurrentReaders() override { return concurrently_ ? 8 : 1; }
  void concurrentReadsFreed() override { ++freedCalls; }
  std::atomic<int> freedCalls = 0;
  std::optional<FoundFile> findConcurrently(const std::string& path) override {
    const std::lock_guard<std::mutex> hold(lock_);
    if (refused_.count(path) != 0) return std::nullopt;
    const auto onDisk = files_.resolve(path);
    if (!onDisk) return std::nullopt;
    return FoundFile{*onDisk, 0, std::hash<std::string>{}(*onDisk)};
  }
  std::optional<FoundFile> findUnlessBusy(const std::string& path, bool* busy) override {
    {
      const std::lock_guard<std::mutex> hold(lock_);
      *busy = putOff_ && putOffPaths_.insert(path).second;
    }
    return *busy ? std::nullopt : findConcurrently(path);
  }
  std::unique_ptr<SourceFile> openConcurrently(const FoundFile& found) override {
    const std::lock_guard<std::mutex> hold(lock_);
    if (runOut_ && std::this_thread::get_id() != creator_) throw std::bad_alloc();
    FsError error = FsError::kNone;
    return wrap(found.diskPath, files_.openForReading(found.diskPath, &error));
  }

 private:
  class LockedFile : public SourceFile {
   public:
    LockedFile(ConcurrentFiles& owner, std::unique_ptr<SourceFile> file,
               std::optional<FsError> fail)
        : owner_(owner), file_(std::move(file)), fail_(fail) {}
    ~LockedFile() override {
      const std::lock_guard<std::mutex> hold(owner_.lock_);
      file_.reset();
    }
    ReadResult read(char* buffer, std::size_t capacity) override {
      const std::lock_guard<std::mutex> hold(owner_.lock_);
      if (fail_) return {0, *fail_};
      return file_->read(buffer, capacity);
    }
    FsError close() override {
      const std::lock_guard<std::mutex> hold(owner_.lock_);
      return file_->close();
    }

   private:
    ConcurrentFiles& owner_;
    std::unique_ptr<SourceFile> file_;
    std::optional<FsError> fail_;
  };

  // Called with the lock held.
  std::unique_ptr<SourceFile> wrap(const std::string& path, std::unique_ptr<SourceFile> file) {
    if (!file) return nullptr;
    const auto failed = failedReads_.find(path);
    return std::make_unique<LockedFile>(
        *this, std::move(file),
        failed == failedReads_.end() ? std::nullopt : std::optional<FsError>(failed->second));
  }

  MemoryFileSystem& files_;
  bool concurrently_;
  std::mutex lock_;
  std::map<std::string, FsError> failedReads_;
  std::set<std::string> refused_;
  bool putOff_ = false;
  std::set<std::string> putOffPaths_;
  bool runOut_ = false;
  std::thread::id creator_ = std::this_thread::get_id();
};

class StringOutput : public OutputStream {
 public:
  void write(std::string_view bytes) override { text.append(bytes); }
  FsError finish() override { return FsError::kNone; }
  std::string text;
};

std::string treeOf(const GraphBuild& build) {
  StringOutput out;
  renderTree(build.graph, false, out);
  return out.text;
}

// The workers start with the first file that names another, however few: these small
// applications are read by them.
const GraphBuildOptions kAtOnce = {.readAheadFrom = 1};

// An application in the style of real code: names in any letter case, a procedure file set
// early, procedures called in their own file and through IN, a call back into the menu, a
// missing program, a folder part, a name made at run time, a program and a form found only
// in a search folder that a program read later sets.
void addApplication(MemoryFileSystem& files, const std::string& folder) {
  files.addFile(folder + "MAIN.PRG",
                "SET PROCEDURE TO Lib\nDO menu\nDO OPENALL\nDO nosuch\nDO &cProg\n"
                "DO Report IN Tools\nDO Picker\n");
  files.addFile(folder + "progs/Picker.prg", "DO SUB1\nREPORT FORM totals\n");
  files.addFile(folder + "progs/TOTALS.FRM", "");
  files.addFile(folder + "Menu.prg",
                "DO CASE\nCASE k = 1\n  DO SUB1\nCASE k = 2\n  DO sub2\nENDCASE\n");
  files.addFile(folder + "SUB1.PRG", "DO MENU\nDO LOCAL\nPROCEDURE LOCAL\nDO SUB2\n");
  files.addFile(folder + "sub2.PRG", "DO OPENALL\nREPORT FORM parts\n");
  files.addFile(folder + "LIB.PRG", "PROCEDURE OPENALL\nUSE PARTS\nRETURN\n");
  files.addFile(folder + "TOOLS.PRG", "PROCEDURE REPORT\nDO SUB1\nSET PATH TO progs\n");
  files.addFile(folder + "PARTS.FRM", "");
}

TEST(ReadAhead, GivesTheGraphOfTheRunWithoutIt) {
  for (const std::string folder : {"", "app/"}) {
    MemoryFileSystem plain;
    addApplication(plain, folder);
    const GraphBuild expected =
        buildCallGraph(plain, std::vector<StartProgram>{{folder + "MAIN.PRG", folder}});
    ASSERT_FALSE(expected.failure);

    MemoryFileSystem memory;
    addApplication(memory, folder);
    ConcurrentFiles files(memory);
    const GraphBuild build = buildCallGraph(
        files,
        std::vector<StartProgram>{{folder + "MAIN.PRG", folder}, {folder + "SUB1.PRG", folder}},
        kAtOnce);
    ASSERT_FALSE(build.failure);
    const GraphBuild second = buildCallGraph(
        plain,
        std::vector<StartProgram>{{folder + "MAIN.PRG", folder}, {folder + "SUB1.PRG", folder}});
    EXPECT_EQ(treeOf(build), treeOf(second)) << folder;
    EXPECT_EQ(build.graph.linesRead, second.graph.linesRead);
    EXPECT_EQ(build.graph.bytesRead, second.graph.bytesRead);
    // Read once each, by the workers or the run, however often and however it is named.
    for (const std::string name : {"MAIN.PRG", "Menu.prg", "SUB1.PRG", "sub2.PRG", "LIB.PRG",
                                   "TOOLS.PRG", "progs/Picker.prg"}) {
      EXPECT_EQ(files.opensOf(folder + name), 1u) << folder << name;
    }
    EXPECT_EQ(files.opensOf(folder + "PARTS.FRM"), 0u);
    EXPECT_NE(treeOf(build).find("totals.FRM\n"), std::string::npos) << folder;
    EXPECT_EQ(memory.openHandles(), 0);
    // Once, when the last worker has let go of what the workers read.
    EXPECT_EQ(files.freedCalls.load(), 1) << folder;
  }
}

// MAIN.PRG calling P1.PRG to P`called`.PRG in turn, each of them holding `text`.
MemoryFileSystem callingApplication(std::size_t called, const std::string& text) {
  MemoryFileSystem memory;
  std::string main;
  for (std::size_t i = 1; i <= called; ++i) {
    main += "DO P" + std::to_string(i) + "\r\n";
    memory.addFile("P" + std::to_string(i) + ".PRG", text);
  }
  memory.addFile("MAIN.PRG", main);
  return memory;
}

// An application that never has many files waiting is read by the run alone: starting the
// workers would take longer than reading them.
TEST(ReadAhead, WorkersStartOnceEnoughFilesWait) {
  const std::size_t from = GraphBuildOptions{}.readAheadFrom;
  for (const std::size_t named : {std::size_t{1}, from - 1, from}) {
    MemoryFileSystem memory = callingApplication(named, "DO MAIN\r\n");
    ConcurrentFiles files(memory);
    const GraphBuild build = buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}});
    ASSERT_FALSE(build.failure);
    EXPECT_EQ(build.graph.edges.size(), 2 * named) << named;
    EXPECT_EQ(files.freedCalls.load(), named >= from ? 1 : 0) << named;
    EXPECT_EQ(memory.openHandles(), 0);
  }
}

// On an application of many files the workers' arenas are trimmed as the run takes what they
// read (every 16 384 files taken), and once more when they have let go of all of it.
TEST(ReadAhead, TrimsTheWorkersArenasAsTheRunTakesManyFiles) {
  constexpr std::size_t kCalled = 2 * 16384;
  MemoryFileSystem memory = callingApplication(kCalled, "RETURN\r\n");
  ConcurrentFiles files(memory);
  const GraphBuild build = buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}});
  ASSERT_FALSE(build.failure);
  EXPECT_EQ(build.graph.edges.size(), kCalled);
  EXPECT_EQ(files.freedCalls.load(), 3);
}

// A file put off while a folder is read is read later, once, by a worker or by the run.
TEST(ReadAhead, AFilePutOffIsReadLater) {
  MemoryFileSystem plain;
  addApplication(plain, "");
  const GraphBuild expected = buildCallGraph(plain, std::vector<StartProgram>{{"MAIN.PRG", ""}});
  MemoryFileSystem memory;
  addApplication(memory, "");
  ConcurrentFiles files(memory);
  files.putOffOnce();
  const GraphBuild build =
      buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}}, kAtOnce);
  ASSERT_FALSE(build.failure);
  EXPECT_EQ(treeOf(build), treeOf(expected));
  EXPECT_EQ(build.graph.bytesRead, expected.graph.bytesRead);
  for (const std::string name :
       {"MAIN.PRG", "Menu.prg", "SUB1.PRG", "sub2.PRG", "LIB.PRG", "TOOLS.PRG"}) {
    EXPECT_EQ(files.opensOf(name), 1u) << name;
  }
  EXPECT_EQ(memory.openHandles(), 0);
}

// A worker that runs out of memory stops; the run reads what it left, with the same answer.
TEST(ReadAhead, AWorkerOutOfMemoryLeavesItsFilesToTheRun) {
  MemoryFileSystem plain;
  addApplication(plain, "");
  const GraphBuild expected = buildCallGraph(plain, std::vector<StartProgram>{{"MAIN.PRG", ""}});
  MemoryFileSystem memory;
  addApplication(memory, "");
  ConcurrentFiles files(memory);
  files.runOutOfMemoryOnWorkers();
  const GraphBuild build =
      buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}}, kAtOnce);
  ASSERT_FALSE(build.failure);
  EXPECT_EQ(treeOf(build), treeOf(expected));
  EXPECT_EQ(build.graph.bytesRead, expected.graph.bytesRead);
  EXPECT_EQ(memory.openHandles(), 0);
}

TEST(ReadAhead, TheRunMeetsEveryFailureItself) {
  {  // a file the workers may not open is read by the run
    MemoryFileSystem memory;
    addApplication(memory, "");
    ConcurrentFiles files(memory);
    files.refuseConcurrently("SUB1.PRG");
    const GraphBuild build =
        buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}}, kAtOnce);
    ASSERT_FALSE(build.failure);
    MemoryFileSystem plain;
    addApplication(plain, "");
    EXPECT_EQ(treeOf(build),
              treeOf(buildCallGraph(plain, std::vector<StartProgram>{{"MAIN.PRG", ""}})));
  }
  // A file that can't be read fails the run as it does without the workers, whichever name
  // the workers or the run reached it by first.
  for (const bool concurrently : {false, true}) {
    MemoryFileSystem memory;
    addApplication(memory, "");
    ConcurrentFiles files(memory, concurrently);
    files.failReads("sub2.PRG", FsError::kMedia);
    const GraphBuild build =
        buildCallGraph(files, std::vector<StartProgram>{{"MAIN.PRG", ""}}, kAtOnce);
    ASSERT_TRUE(build.failure);
    EXPECT_EQ(build.failure->path, "SUB2.PRG") << concurrently;  // SUB1's DO SUB2 comes first
    EXPECT_EQ(build.failure->error, FsError::kMedia);
    EXPECT_EQ(memory.openHandles(), 0);
  }
}

// No worker where one thread reads, nor on one processor; two on two; then one for each
// processor beside the run's own, up to seven.
TEST(ReadAhead, WorkersForTheReadersAtOnce) {
  const std::pair<unsigned, unsigned> cases[] = {{0, 0}, {1, 0}, {2, 2}, {3, 2},
                                                 {4, 3}, {8, 7}, {9, 7}, {4096, 7}};
  for (const auto& [readers, workers] : cases) {
    EXPECT_EQ(ReadAhead::workersFor(readers), workers) << readers << " readers";
  }
}

}  // namespace
}  // namespace kaltor
