#include "graph/read_ahead.h"

#include <algorithm>
#include <functional>
#include <system_error>
#include <utility>

#include "graph/dbase_reader.h"
#include "graph/program_name.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {

// Past a few workers the system calls of one folder's files queue up in the kernel.
constexpr unsigned kMostWorkers = 7;

}  // namespace

unsigned ReadAhead::workersForThisMachine() {
  const unsigned processors = std::thread::hardware_concurrency();
  return processors <= 1 ? 0 : std::min(processors - 1, kMostWorkers);
}

ReadAhead::ReadAhead(FileSystem& fileSystem, std::span<const StartProgram> starts, unsigned workers)
    : fileSystem_(fileSystem), runBuffer_(kReadBufferSize) {
  for (const StartProgram& start : starts) {
    auto prefix = static_cast<std::uint32_t>(
        std::find(prefixes_.begin(), prefixes_.end(), start.prefix) - prefixes_.begin());
    if (prefix == prefixes_.size()) prefixes_.push_back(start.prefix);
    add(start.path, prefix);
  }
  for (unsigned w = 0; w < workers; ++w) {
    try {
      workers_.emplace_back([this] { work(); });
    } catch (const std::system_error&) {
      break;  // the run reads what no worker does
    }
  }
}

ReadAhead::~ReadAhead() {
  {
    const std::lock_guard<std::mutex> hold(queueLock_);
    stopping_ = true;
  }
  jobWaiting_.notify_all();
  for (std::thread& worker : workers_) worker.join();
}

ReadAhead::Part& ReadAhead::partOf(std::string_view path) {
  return parts_[std::hash<std::string_view>{}(path) % kParts];
}

void ReadAhead::add(std::string_view path, std::uint32_t prefix) {
  Part& part = partOf(path);
  Job* added = nullptr;
  {
    const std::lock_guard<std::mutex> hold(part.lock);
    bool isNew = false;
    const StringTable::Id id = part.paths.add(path, &isNew);
    if (!isNew) return;
    if (id % Part::kChunk == 0) part.jobs.push_back(std::make_unique<Job[]>(Part::kChunk));
    added = &part.job(id);
    added->part = &part;
    added->path = id;
    added->prefix = prefix;
  }
  unread_.fetch_add(1);
  {
    const std::lock_guard<std::mutex> hold(queueLock_);
    waiting_.push_back(added);
  }
  jobWaiting_.notify_one();
}

void ReadAhead::run(Job& job, std::vector<char>& buffer) {
  std::vector<std::string> named;
  FoundFile found;
  std::string path;
  {
    const std::lock_guard<std::mutex> hold(job.part->lock);
    path = job.part->paths.text(job.path);
  }
  if (auto file = fileSystem_.openConcurrently(path, &found)) {
    SourceFacts facts;
    const FsError error = readDbaseSource(*file, buffer, &facts);
    const FsError closed = file->close();
    if (error == FsError::kNone && closed == FsError::kNone) {
      const std::string& prefix = prefixes_[job.prefix];
      for (const Unit& unit : facts.units) {
        for (const Reference& reference : unit.references) {
          const ProgramName which =
              programNameOf(reference.kind, reference.dynamic, reference.name.empty());
          if (which == ProgramName::kNone) continue;
          std::string& path = named.emplace_back(prefix);
          appendWithDefaultExtension(
              path, which == ProgramName::kName ? reference.name : reference.inFile, ".PRG");
        }
      }
      job.result = Read{std::move(found), std::move(facts)};
    }
  }
  for (const std::string& name : named) add(name, job.prefix);
  job.state.store(State::kRead);
  unread_.fetch_sub(1);
  if (awaited_.load() == &job) {
    const std::lock_guard<std::mutex> hold(awaitLock_);
    jobRead_.notify_one();
  }
}

void ReadAhead::work() {
  std::vector<char> buffer(kReadBufferSize);
  for (;;) {
    Job* job = nullptr;
    {
      std::unique_lock<std::mutex> hold(queueLock_);
      jobWaiting_.wait(hold, [this] { return stopping_ || !waiting_.empty(); });
      if (stopping_) break;
      // The latest named first: the run goes deep first as well.
      job = waiting_.back();
      waiting_.pop_back();
    }
    State waiting = State::kWaiting;
    if (job->state.compare_exchange_strong(waiting, State::kReading)) run(*job, buffer);
  }
  // What was read and not taken goes, spread over the workers.
  for (;;) {
    const std::size_t at = partsFreed_.fetch_add(1);
    if (at >= kParts) return;
    parts_[at].release();
  }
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
  State waiting = State::kWaiting;
  if (job->state.compare_exchange_strong(waiting, State::kReading)) {
    run(*job, runBuffer_);
  } else if (job->state.load() == State::kReading) {
    awaited_.store(job);
    std::unique_lock<std::mutex> hold(awaitLock_);
    jobRead_.wait(hold, [job] { return job->state.load() != State::kReading; });
    awaited_.store(nullptr);
  }
  if (job->state.exchange(State::kTaken) == State::kTaken) return std::nullopt;
  return std::exchange(job->result, std::nullopt);
}

}  // namespace kaltor
