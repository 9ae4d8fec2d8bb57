#include "graph/read_ahead.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <system_error>
#include <utility>

#include "graph/dbase_reader.h"
#include "graph/program_name.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {

// More workers gained little on the development VM, and take processors from all else.
constexpr unsigned kMostWorkers = 7;
// A worker keeps the jobs it adds until it holds this many.
constexpr std::size_t kShareAt = 32;
// Files taken between two trims of the workers' arenas (see take).
constexpr std::size_t kTakesBetweenTrims = 16384;

}  // namespace

// On one processor a worker only takes time from the run. On two, two workers read faster
// than one: the run's own thread waits for much of the reading.
unsigned ReadAhead::workersFor(unsigned readers) {
  return readers <= 1 ? 0 : std::clamp(readers - 1, 2u, kMostWorkers);
}

ReadAhead::ReadAhead(FileSystem& fileSystem, std::span<const StartProgram> starts, unsigned workers,
                     Dialect dialect, std::size_t startAt)
    : fileSystem_(fileSystem),
      dialect_(dialect),
      runBuffer_(kReadBufferSize),
      workersWanted_(workers),
      startAt_(std::max<std::size_t>(startAt, 1)) {
  for (const StartProgram& start : starts) {
    auto prefix = static_cast<std::uint32_t>(
        std::find(prefixes_.begin(), prefixes_.end(), start.prefix) - prefixes_.begin());
    if (prefix == prefixes_.size()) prefixes_.push_back(start.prefix);
    if (Job* job = add(start.path, prefix)) shared_.push_back(job);
  }
}

// The workers start once the run has read files itself that name `startAt_` others not yet
// read: before that they would only wait, and an application that never names that many at
// once is read sooner by the run alone than with seven threads started for it.
void ReadAhead::startWorkers() {
  if (!workers_.empty() || workersWanted_ == 0) return;
  for (unsigned w = 0; w < workersWanted_; ++w) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the run reads what no worker does
    }
  }
  workerCount_.store(workers_.size());
}

void ReadAhead::stop() {
  {
    const std::lock_guard<std::mutex> hold(queueLock_);
    if (stop_.load()) return;
    stop_.store(true);
  }
  jobWaiting_.notify_all();
}

ReadAhead::~ReadAhead() {
  finish();
}

void ReadAhead::finish() {
  stop();
  for (std::thread& worker : workers_) worker.join();
  workers_.clear();
}

ReadAhead::Part& ReadAhead::partOf(std::string_view path) {
  return parts_[std::hash<std::string_view>{}(path) % kParts];
}

ReadAhead::Job* ReadAhead::add(std::string_view path, std::uint32_t prefix) {
  Part& part = partOf(path);
  const std::lock_guard<std::mutex> hold(part.lock);
  bool isNew = false;
  const StringTable::Id id = part.paths.add(path, &isNew);
  if (!isNew) return nullptr;
  if (id % Part::kChunk == 0) part.jobs.push_back(std::make_unique<Job[]>(Part::kChunk));
  Job* added = &part.job(id);
  added->part = &part;
  added->path = id;
  added->prefix = prefix;
  unread_.fetch_add(1);
  return added;
}

void ReadAhead::share(std::span<Job* const> jobs) {
  if (jobs.empty()) return;
  {
    const std::lock_guard<std::mutex> hold(queueLock_);
    shared_.insert(shared_.end(), jobs.begin(), jobs.end());
  }
  const std::size_t workers = workerCount_.load();
  for (std::size_t i = 0; i < jobs.size() && i < workers; ++i) jobWaiting_.notify_one();
}

ReadAhead::Job* ReadAhead::firstOf(const FoundFile& found, Job& job) {
  const Identity identity{found.device, found.file};
  Part& part = parts_[IdentityHash{}(identity) % kParts];
  const std::lock_guard<std::mutex> hold(part.lock);
  const auto next = static_cast<std::uint32_t>(part.fileJobs.size());
  const std::uint32_t at = part.fileIndex.add(identity, next);
  if (at == next) part.fileJobs.push_back(&job);
  return part.fileJobs[at];
}

void ReadAhead::run(Job& job, std::vector<char>& buffer, std::vector<Job*>& added, bool mayPutOff) {
  std::string path;
  {
    const std::lock_guard<std::mutex> hold(job.part->lock);
    path = job.part->paths.text(job.path);
  }
  bool busy = false;
  std::optional<FoundFile> found =
      mayPutOff ? fileSystem_.findUnlessBusy(path, &busy) : fileSystem_.findConcurrently(path);
  if (busy) {
    {
      const std::lock_guard<std::mutex> hold(queueLock_);
      later_.push_back(&job);
      job.state.store(State::kWaiting);
    }
    jobWaiting_.notify_one();
    tellTheRun(job);
    return;
  }
  if (found) {
    if (Job* first = firstOf(*found, job); first != &job) job.sameFile = first;
  }
  if (found && job.sameFile != nullptr) {
    job.result =
        std::make_unique<Read>(Read{std::move(*found), std::nullopt});  // read by the other job
  } else if (auto file = found ? fileSystem_.openConcurrently(*found) : nullptr) {
    SourceFacts facts;
    const FsError error = readDbaseSource(*file, buffer, &facts, dialect_);
    const FsError closed = file->close();
    if (error == FsError::kNone && closed == FsError::kNone) {
      const std::string& prefix = prefixes_[job.prefix];
      for (const Unit& unit : facts.units) {
        for (const Reference& reference : unit.references) {
          const ProgramName which =
              programNameOf(reference.kind, reference.dynamic, reference.name.empty());
          if (which == ProgramName::kNone) continue;
          path.clear();
          appendUnderPrefix(path, prefix,
                            which == ProgramName::kName ? reference.name : reference.inFile,
                            ".PRG");
          if (Job* named = add(path, job.prefix)) added.push_back(named);
        }
      }
      job.result = std::make_unique<Read>(Read{std::move(*found), PackedFacts(facts)});
    }
  }
  job.state.store(State::kRead);
  unread_.fetch_sub(1);
  tellTheRun(job);
}

void ReadAhead::tellTheRun(Job& job) {
  if (awaited_.load() == &job) {
    const std::lock_guard<std::mutex> hold(awaitLock_);
    jobRead_.notify_one();
  }
}

void ReadAhead::abandon(Job& job) {
  job.result.reset();
  job.sameFile = nullptr;
  job.state.store(State::kRead);
  unread_.fetch_sub(1);
  tellTheRun(job);
}

// A worker that runs out of memory stops reading: what it meets is no failure of the run,
// which reads what no worker read, and meets any shortage itself.
void ReadAhead::work() {
  try {
    static_cast<void>(readJobs());
  } catch (...) {
  }
  // The jobs go, spread over the workers, once none of them reads a job any more.
  {
    // A mutex and a condition, not std::latch: its wait can hang where the C++ library
    // has no futex (MinGW's GCC 12).
    std::unique_lock<std::mutex> hold(queueLock_);
    if (++stopped_ == workerCount_.load()) allStopped_.notify_all();
    allStopped_.wait(hold, [this] { return stopped_ == workerCount_.load(); });
  }
  for (std::size_t at; (at = partsFreed_.fetch_add(1)) < kParts;) parts_[at].release();
  if (workersFreed_.fetch_add(1) + 1 == workerCount_.load()) fileSystem_.concurrentReadsFreed();
}

bool ReadAhead::readJobs() {
  std::vector<char> buffer(kReadBufferSize);
  // The jobs this worker added, read by it in turn (the latest first, deep first as the run
  // goes) unless they are many: then the oldest half is shared with the other workers.
  std::vector<Job*> own;
  while (!stop_.load()) {
    // A job put off once is read even if it has to wait.
    bool putOff = false;
    if (own.empty()) {
      std::unique_lock<std::mutex> hold(queueLock_);
      jobWaiting_.wait(hold,
                       [this] { return stop_.load() || !shared_.empty() || !later_.empty(); });
      if (stop_.load()) break;
      std::vector<Job*>& from = shared_.empty() ? later_ : shared_;
      putOff = &from == &later_;
      own.push_back(from.back());
      from.pop_back();
    }
    Job* job = own.back();
    own.pop_back();
    State waiting = State::kWaiting;
    if (job->state.compare_exchange_strong(waiting, State::kReading)) {
      try {
        run(*job, buffer, own, !putOff);
      } catch (...) {
        if (job->state.load() == State::kReading) abandon(*job);
        return false;  // the jobs in `own` wait: the run reads them
      }
    }
    if (own.size() >= kShareAt) {
      share(std::span<Job* const>(own).first(own.size() / 2));
      own.erase(own.begin(), own.begin() + static_cast<std::ptrdiff_t>(own.size() / 2));
    }
  }
  return true;
}

std::optional<ReadAhead::Read> ReadAhead::take(std::string_view path) {
  Part& part = partOf(path);
  auto find = [&part, path]() -> Job* {
    const StringTable::Id id = part.paths.find(path);
    return id == StringTable::kNone ? nullptr : &part.job(id);
  };
  Job* job = nullptr;
  if (unread_.load() == 0) {
    job = find();
  } else {
    const std::lock_guard<std::mutex> hold(part.lock);
    job = find();
  }
  if (job == nullptr) return std::nullopt;
  // A worker that puts the job off gives it back to be read here.
  for (State state = State::kWaiting;; state = State::kWaiting) {
    if (job->state.compare_exchange_strong(state, State::kReading)) {
      std::vector<Job*> added;
      run(*job, runBuffer_, added, false);
      share(added);
      if (!added.empty() && unread_.load() >= startAt_) startWorkers();
      break;
    }
    if (state != State::kReading) break;
    await(*job);
  }
  if (job->state.exchange(State::kTaken) == State::kTaken) return std::nullopt;
  // What the run took and let go of waits in the workers' arenas for files they read next; as
  // the reading ends they read fewer than the run takes, so it goes back now and then.
  if (!workers_.empty() && ++takenSinceTrim_ == kTakesBetweenTrims) {
    takenSinceTrim_ = 0;
    fileSystem_.concurrentReadsFreed();
  }
  std::optional<Read> read;
  if (const std::unique_ptr<Read> result = std::move(job->result)) read = std::move(*result);
  if (read && job->sameFile != nullptr) {
    // Found under another name: what that job read, unless it has been taken already.
    Job& reader = *job->sameFile;
    await(reader);
    if (reader.state.exchange(State::kTaken) != State::kTaken && reader.result) {
      read->facts = std::move(reader.result->facts);
      reader.result.reset();
    }
  }
  return read;
}

void ReadAhead::await(Job& job) {
  if (job.state.load() != State::kReading) return;
  awaited_.store(&job);
  std::unique_lock<std::mutex> hold(awaitLock_);
  jobRead_.wait(hold, [&job] { return job.state.load() != State::kReading; });
  awaited_.store(nullptr);
}

}  // namespace kaltor
