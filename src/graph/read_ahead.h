#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "graph/flat_index.h"
#include "graph/graph_builder.h"
#include "graph/packed_facts.h"
#include "graph/source_facts.h"
#include "graph/string_table.h"
#include "platform/file_system.h"

namespace kaltor {

// Program files read on worker threads ahead of the run. From the start programs on, the
// workers follow every program file that what they read names, by the path the run looks
// for first (the start's prefix, the name, `.PRG` when it has none), each path once, and keep
// what each file says. The run takes what it needs by path: a file read ahead costs it no
// system call. Every decision and every failure stays with the run: a path the workers found
// nothing at, or failed to read, the run looks for and reads itself, as it would without them.
class ReadAhead {
 public:
  struct Read {
    FoundFile found;
    // None when the file was found and not read: a worker reading it by another name failed.
    std::optional<PackedFacts> facts;
  };

  // Reads the files of `starts` on up to `workers` threads (fewer if the system gives fewer),
  // started once `startAt` files wait to be read: until then the run reads them alone. The
  // file system must read concurrently.
  ReadAhead(FileSystem& fileSystem, std::span<const StartProgram> starts, unsigned workers,
            Dialect dialect = Dialect::kDbase, std::size_t startAt = 1);
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;
  // Stops the workers once the files they are reading are read.
  ~ReadAhead();

  // Lets the workers go without waiting for them: they read no more jobs, and let go of what
  // was read while the run goes on. take() is not called after it.
  void stop();

  // Stops the workers and waits for them: once it returns, no worker holds a file open or
  // reads any more, and take() finds nothing. For a run that ran out of descriptors.
  void finish();

  // What was read for `path`, taken out: waits while a worker reads it, and reads it on this
  // thread when no worker has begun it. None when the read-ahead has not reached the path,
  // found nothing at it or failed to read it. Called from one thread.
  std::optional<Read> take(std::string_view path);

  // How many workers suit a file system that `readers` threads may read at once: none for
  // one, at most seven.
  static unsigned workersFor(unsigned readers);

 private:
  enum class State { kWaiting, kReading, kRead, kTaken };
  using Identity = std::pair<std::uint64_t, std::uint64_t>;  // device, file
  struct IdentityHash {
    std::uint64_t operator()(const Identity& identity) const {
      return IntegerHash{}(identity.first * 0x9E3779B97F4A7C15ull ^ identity.second);
    }
  };
  struct Part;
  struct Job {
    Part* part = nullptr;
    StringTable::Id path = StringTable::kNone;  // in the part's paths
    std::uint32_t prefix = 0;
    std::atomic<State> state = State::kWaiting;
    // Written by whoever moved the state to kReading. Apart, so that the jobs of every path
    // named stay small: most have been taken, and hold none, long before the reading ends.
    std::unique_ptr<Read> result;
    Job* sameFile = nullptr;  // the job that reads the file this one found, by another name
  };
  // The jobs by path, in parts with a lock each, so that threads adding paths seldom meet.
  struct Part {
    static constexpr std::size_t kChunk = 16;
    std::mutex lock;
    StringTable paths;
    std::vector<std::unique_ptr<Job[]>> jobs;  // by id in paths, kChunk a block
    // The job that reads each file, by the file's identity (its own part): every file found
    // under several names is read once.
    FlatIndex<Identity, IdentityHash> fileIndex;  // into fileJobs
    std::vector<Job*> fileJobs;
    Job& job(StringTable::Id id) { return jobs[id / kChunk][id % kChunk]; }
    void release() {
      jobs.clear();
      jobs.shrink_to_fit();
      paths = {};
      fileIndex = {};
      fileJobs = {};
    }
  };
  static constexpr std::size_t kParts = 64;

  void startWorkers();
  void work();
  // The jobs of a worker until the read-ahead stops; false when it ran out of memory (or met
  // any other exception), which ends this worker's reading: the run reads what it left.
  bool readJobs();
  // A job that failed while it was read: read by none, so the run reads it itself.
  void abandon(Job& job);
  // Reads the job's file and adds jobs for the paths it names (to `added`).
  // With `mayPutOff`, a file that can't be found without waiting while another thread reads
  // a folder is left for later: the job waits again, in later_.
  void run(Job& job, std::vector<char>& buffer, std::vector<Job*>& added, bool mayPutOff);
  // Waits while another thread reads the job's file.
  void await(Job& job);
  // Wakes the run if it waits for the job.
  void tellTheRun(Job& job);
  // A new job for `path`; null when it has one.
  Job* add(std::string_view path, std::uint32_t prefix);
  // Hands jobs to every worker.
  void share(std::span<Job* const> jobs);
  // The job that reads the file found, `job` when it is the first to find it.
  Job* firstOf(const FoundFile& found, Job& job);
  Part& partOf(std::string_view path);

  FileSystem& fileSystem_;
  std::vector<std::string> prefixes_;  // set before the workers start
  Dialect dialect_;
  std::array<Part, kParts> parts_;
  std::mutex queueLock_;
  std::condition_variable jobWaiting_;
  std::vector<Job*> shared_;        // jobs for any worker, the latest added last
  std::vector<Job*> later_;         // put off, for a worker with no other job
  std::atomic<bool> stop_ = false;  // set under queueLock_, read without it between jobs
  // The workers that have read their last job (under queueLock_), told when all have.
  std::size_t stopped_ = 0;
  std::condition_variable allStopped_;
  // Jobs added and not yet read. At none no job is added any more, and the parts are read
  // without their locks.
  std::atomic<std::size_t> unread_ = 0;
  // The job the run waits for, if any; told when it is read.
  std::atomic<Job*> awaited_ = nullptr;
  std::mutex awaitLock_;
  std::condition_variable jobRead_;
  std::atomic<std::size_t> partsFreed_ = 0;    // by the workers, once stopping
  std::atomic<std::size_t> workersFreed_ = 0;  // the workers that have let go of all theirs
  std::vector<char> runBuffer_;                // for a job read on the run's thread
  std::size_t takenSinceTrim_ = 0;             // on the taking thread
  unsigned workersWanted_;
  std::size_t startAt_;                       // files waiting to be read that start the workers
  std::atomic<std::size_t> workerCount_ = 0;  // of workers_, for the workers to read
  std::vector<std::thread> workers_;          // changed on the taking thread alone
};

}  // namespace kaltor
