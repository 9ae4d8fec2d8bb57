#include "graph/dbase_reader.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>
#include <utility>
#include <vector>

#include "bytes/control_bytes.h"
#include "bytes/stop_bytes.h"
#include "dialect/lexical.h"
#include "dialect/procedure_files.h"
#include "dialect/runtime_names.h"
#include "dialect/search_path.h"
#include "graph/dbase_statement.h"
#include "graph/macro_targets.h"
#include "graph/reference_name.h"

namespace kaltor {

namespace {

constexpr std::size_t kNowhere = std::string::npos;

constexpr ControlBytes kLineBytes = controlBytes({kNul, kLf, kCr, kCtrlZ});

// The position of the last byte that is no blank or tab, or kNowhere.
std::size_t lastNonBlank(std::string_view text) {
  std::size_t i = text.size();
  while (i > 0 && isBlank(text[i - 1])) --i;
  return i == 0 ? kNowhere : i - 1;
}

std::string_view blanksSkipped(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && isBlank(text[i])) ++i;
  return text.substr(i);
}

bool endsInSemicolon(std::string_view text) {
  const std::size_t last = lastNonBlank(text);
  return last != kNowhere && text[last] == ';';
}

SourceFacts freshFacts() {
  SourceFacts facts;
  facts.units.emplace_back();
  return facts;
}

}  // namespace

DbaseReader::DbaseReader(Dialect dialect)
    : dialect_(dialect), conditionals_(dialect), facts_(freshFacts()) {
  kept_.reserve(kStatementKeep);
}

// A byte order mark at the file's start is passed over, in whatever chunks it comes.
bool DbaseReader::feed(std::string_view bytes) {
  if (markBytes_ < kByteOrderMark.size()) {
    std::size_t n = 0;
    while (n < bytes.size() && markBytes_ + n < kByteOrderMark.size() &&
           bytes[n] == kByteOrderMark[markBytes_ + n]) {
      ++n;
    }
    if (markBytes_ + n == kByteOrderMark.size()) {
      markBytes_ = kByteOrderMark.size();
      facts_.bytes += kByteOrderMark.size();  // read, if no statement's
      bytes.remove_prefix(n);
    } else if (n == bytes.size()) {
      markBytes_ += n;  // all of the chunk may be the mark's start
      return true;
    } else {
      // No mark: the bytes that began like one are the file's first.
      const std::size_t seen = markBytes_;
      markBytes_ = kByteOrderMark.size();
      if (seen > 0 && !feedText(kByteOrderMark.substr(0, seen))) return false;
    }
  }
  return feedText(bytes);
}

bool DbaseReader::feedText(std::string_view bytes) {
  if (ended_) return false;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  maskBase_ = nullptr;  // a mask is good for one chunk
  const char* p = begin;
  while (p < end) {
    if (afterCr_) {
      if (*p == kNul) {
        ++p;
        continue;
      }
      afterCr_ = false;
      if (*p == kLf) {
        ++p;
        continue;
      }
    }
    if (!lineInKept_ && !continued_ && !inText_) {
      p = readWholeLines(p, end);
      if (p == end) break;
      if (afterCr_) continue;
    }
    const char* const stop = findControlByte(p, end, kLineBytes);
    const std::string_view segment(p, static_cast<std::size_t>(stop - p));
    if (stop == end) {
      appendSegment(segment);
      break;
    }
    p = stop + 1;
    switch (*stop) {
      case kNul:
        appendSegment(segment);
        break;
      case kCtrlZ:
        appendSegment(segment);
        facts_.bytes += static_cast<std::uint64_t>(stop - begin);
        ended_ = true;
        endFile();
        return false;
      default:  // CR or LF
        afterCr_ = *stop == kCr;
        if (afterCr_ && p < end && *p == kLf) {  // the common CR LF, taken at once
          afterCr_ = false;
          ++p;
        }
        endPhysicalLine(segment);
        break;
    }
  }
  facts_.bytes += bytes.size();
  return true;
}

// Keeps a part of the line being read that can't be handed on as a view: the line goes on
// past a NUL or the end of the chunk, or continues a statement.
void DbaseReader::appendSegment(std::string_view segment) {
  lineInKept_ = true;
  if (segment.empty()) return;
  lineHasBytes_ = true;
  // A statement's leading blanks are not kept.
  std::size_t skip = 0;
  if (kept_.empty()) {
    while (skip < segment.size() && isBlank(segment[skip])) ++skip;
  }
  const std::size_t keptBefore = kept_.size();
  const std::size_t stored = std::min(kStatementKeep - keptBefore, segment.size() - skip);
  kept_.append(segment.data() + skip, stored);
  if (stored < segment.size() - skip) lineCut_ = true;
  const std::size_t last = lastNonBlank(segment);
  if (last == kNowhere) return;  // blanks only: the line still ends as it did
  endsInSemicolon_ = segment[last] == ';';
  // `last` is at or after `skip`: the skipped bytes are blanks.
  semicolonAt_ = last - skip < stored ? keptBefore + (last - skip) : kNowhere;
}

// The fast way through the many lines that lie whole in the chunk and are no part of a
// continued statement or a TEXT block: read where they stand. Returns where the first line
// that needs the general way begins, or the chunk's end. The line ends are taken from a mask
// of the stop bytes of 64 bytes at a time, so most lines cost no search of their own.
const char* DbaseReader::readWholeLines(const char* p, const char* end) {
  // The block's mask is kept for the next call in the same chunk: a continued statement
  // leaves this way and comes back a line later.
  const char* base = maskBase_;
  std::uint64_t pending = 0;  // the stop bytes from p on
  if (base != nullptr && p >= base && p - base < 64) {
    pending = mask_ & (~std::uint64_t{0} << (p - base));
  } else {
    base = p;
    pending = stopByteMask(base, end);
  }
  while (!inText_) {
    while (pending == 0 && end - base > 64) {
      base += 64;
      pending = stopByteMask(base, end);
    }
    if (pending == 0) break;  // the chunk ends in this line
    const char* const stop = base + std::countr_zero(pending);
    if (*stop == kNul || *stop == kCtrlZ) break;
    maskBase_ = base;
    mask_ = pending;
    const char* first = p;
    while (first < stop && isBlank(*first)) ++first;
    const char* last = stop;
    while (last > first && isBlank(last[-1])) --last;
    std::string_view text(first, static_cast<std::size_t>(stop - first));
    bool continues = last > first && last[-1] == ';';
    const ClipperCommentFilter before = comments_;
    if (dialect_ == Dialect::kClipper) {
      const bool whole = text.size() <= kStatementKeep;
      text = blanksSkipped(comments_.filter(text.substr(0, kStatementKeep), uncommented_));
      if (whole) continues = endsInSemicolon(text);
    }
    if (continues) {  // read again the general way, its comments with it
      comments_ = before;
      break;
    }
    const char* next = stop + 1;
    if (*stop == kCr) {
      if (next < end && *next == kLf) {
        ++next;
      } else if (next == end || *next == kNul) {
        afterCr_ = true;  // an LF may yet belong to this line end
      }
    }
    countLine();
    if (dialect_ != Dialect::kDbase || statements_ != nullptr || canBeginCommand(text)) {
      handleStatement(text.substr(0, kStatementKeep), lineCount_);
    }
    p = next;
    if (afterCr_) break;
    // Forget the stop bytes before `next` (the LF of a CR LF); past the block, a new one.
    if (next - base >= 64) {
      base = next;
      pending = next < end ? stopByteMask(base, end) : 0;
    } else {
      pending &= ~std::uint64_t{0} << (next - base);
    }
  }
  return p;
}

void DbaseReader::countLine() {
  if (lineCount_ < std::numeric_limits<std::uint32_t>::max()) ++lineCount_;
}

// Clipper: the kept part of the line just ended with its comments blanked, and whether it
// continues decided on what is left (on the line as written when it was cut).
void DbaseReader::uncommentKeptLine() {
  if (dialect_ != Dialect::kClipper || inText_ || lineStart_ > kept_.size()) return;
  const std::string_view line = std::string_view(kept_).substr(lineStart_);
  const std::string_view code = comments_.filter(line, uncommented_);
  if (code.data() != line.data()) kept_.replace(lineStart_, code.size(), code);
  if (lineCut_) return;
  const std::size_t last = lastNonBlank(std::string_view(kept_).substr(lineStart_));
  endsInSemicolon_ = last != kNowhere && kept_[lineStart_ + last] == ';';
  semicolonAt_ = endsInSemicolon_ ? lineStart_ + last : kNowhere;
}

void DbaseReader::endPhysicalLine(std::string_view lastSegment) {
  countLine();
  appendSegment(lastSegment);
  uncommentKeptLine();
  if (!inText_ && endsInSemicolon_) {
    if (!continued_) statementLine_ = lineCount_;
    continued_ = true;
    if (semicolonAt_ != kNowhere) kept_.resize(semicolonAt_);
    if (!kept_.empty() && kept_.size() < kStatementKeep) kept_.push_back(' ');
  } else {
    handleStatement(kept_, continued_ ? statementLine_ : lineCount_);
    kept_.clear();
    continued_ = false;
  }
  lineStart_ = kept_.size();
  lineInKept_ = lineHasBytes_ = endsInSemicolon_ = lineCut_ = false;
}

void DbaseReader::endFile() {
  if (finished_) return;
  finished_ = true;
  if (lineHasBytes_) endPhysicalLine({});  // a last line without a line end
  if (continued_) {
    handleStatement(kept_, statementLine_);
    kept_.clear();
    continued_ = false;
  }
  facts_.lines = lineCount_;
  facts_.units.back().lastLine = lineCount_;
}

void DbaseReader::addUnit(std::string_view name, Storage storage, std::uint32_t line) {
  facts_.units.back().lastLine = line - 1;
  Unit unit;
  unit.name = std::string(name);
  unit.storage = storage;
  unit.firstLine = line;
  facts_.units.push_back(std::move(unit));
  structure_.startUnit();
  blocks_.startUnit();
  classes_.otherUnit();
}

Reference& DbaseReader::addFunction(std::string_view name, std::uint32_t line) {
  Reference& added = facts_.units.back().references.emplace_back();
  added.kind = ReferenceKind::kFunction;
  added.name.assign(name);
  added.line = line;
  return added;
}

// A statement of Harbour's classes, or any statement of an open declaration: whether it was
// read here.
bool DbaseReader::readClassStatement(ClipperStatement::Kind kind, std::uint32_t line) {
  using Class = ClassStatement::Kind;
  const ClassStatement& statement = clipper_.classStatement;
  const Class what = kind == ClipperStatement::Kind::kClass ? statement.kind : Class::kNone;
  if (classes_.declaring()) {
    // Code begins: a declaration left open ends there.
    const bool ends = kind == ClipperStatement::Kind::kHeading || what == Class::kClass ||
                      (what == Class::kMethod && !statement.ofClass.empty());
    if (!ends) {
      if (what == Class::kEndClass) classes_.endDeclaration();
      if (what != Class::kMethod && what != Class::kMember) return true;
      if (!statement.code.empty()) {
        findFunctionCalls(dialect_, statement.code, calls_);
        addFunctionCalls(line);
        return true;
      }
      for (const std::string_view method : statement.methods) {
        if (classes_.ownMethod(method, sent_, statement.setter)) addFunction(sent_, line);
      }
      return true;  // a declaration's other lines declare: they run nothing
    }
    classes_.endDeclaration();
  }
  switch (what) {
    case Class::kClass:
      addUnit(statement.functionName, statement.isStatic ? Storage::kStatic : Storage::kGlobal,
              line);
      classes_.declare(statement);
      for (const std::string_view parent : statement.parents) {
        addFunction(parent, line).parent = true;
      }
      return true;
    case Class::kMethod:
      // A method of no known class begins nothing; its parameters are no calls.
      if (const auto method = classes_.method(statement)) {
        addUnit(method->name, method->storage, line);
        classes_.enter(method->ofClass);
      }
      return true;
    case Class::kEndClass:
      return true;
    case Class::kMember:  // outside a declaration, read as any statement (`ON ERROR ...`)
    case Class::kNone:
      break;
  }
  return false;
}

// `event`: the statement installs what it holds as the handler of that event (`ON KEY LABEL F9
// =Calc()`, the WITH arguments of `ON ERROR DO h WITH Where()`): its calls run when it comes.
void DbaseReader::addFunctionCalls(std::uint32_t line, HandlerEvent event) {
  for (const FunctionCall& call : calls_) {
    // A code block SetKey installs runs when its key is pressed, as SET KEY n TO's handler.
    const HandlerEvent runsAt = call.keyHandler ? HandlerEvent::kSetKey : event;
    if (call.kind == FunctionCall::Kind::kSelfSend || call.kind == FunctionCall::Kind::kSuperSend) {
      if (classes_.sendTarget(call.kind, call.name, sent_)) {
        Reference& added = addFunction(sent_, line);
        added.event = runsAt;
        added.send = true;
      }
      continue;
    }
    if (call.kind == FunctionCall::Kind::kName &&
        runtimeTakesCall(dialect_, foldedName(call.name))) {
      continue;
    }
    Reference& added = addFunction(call.name, line);
    added.dynamic = call.kind == FunctionCall::Kind::kDynamic;
    added.event = runsAt;
  }
  calls_.clear();
}

// FoxPro's SET PROCEDURE TO a, b: the files searched in that order, a set as one file is and
// each after it behind the ones before.
bool DbaseReader::addProcedureFiles(std::string_view text, std::uint32_t line) {
  const auto files = readProcedureFiles(text);
  if (!files || files->names.size() < 2) return false;
  for (std::size_t i = 0; i < files->names.size(); ++i) {
    Reference& added = facts_.units.back().references.emplace_back();
    added.kind = ReferenceKind::kSetProcedure;
    added.name.assign(files->names[i]);
    added.dynamic = added.name.find('&') != std::string::npos || added.name.front() == '(';
    added.additive = files->additive || i > 0;
    added.last = i > 0;
    added.line = line;
    structure_.added(facts_.units.back().references);
  }
  return true;
}

void DbaseReader::handleStatement(std::string_view text, std::uint32_t line) {
  if (inText_) {
    inText_ = !endsTextBlock(text);
    return;
  }
  if (dialect_ != Dialect::kDbase && !conditionals_.compiles(text)) return;
  // Clipper and Harbour separate statements on one line by `;` (`IF x ; RETURN ; ENDIF`).
  if (dialect_ == Dialect::kClipper && text.find(';') != std::string_view::npos) {
    splitClipperStatements(text, parts_);
    for (const std::string_view part : parts_) {
      if (inText_) break;  // TEXT takes the lines after it, not the rest of its own
      readAndCollect(part, line);
    }
    return;
  }
  readAndCollect(text, line);
}

void DbaseReader::readAndCollect(std::string_view text, std::uint32_t line) {
  readOneStatement(text, line);
  // After it is read: a heading's statement goes with the unit it begins.
  if (statements_ != nullptr) {
    statements_->push_back(UnitStatement{facts_.units.size() - 1, std::string(text)});
  }
}

void DbaseReader::readOneStatement(std::string_view text, std::uint32_t line) {
  if (dialect_ == Dialect::kDbase) {
    readStatementOf(text, line);
    return;
  }
  ClipperStatement::Kind clipper = ClipperStatement::Kind::kOther;
  if (dialect_ == Dialect::kClipper) {
    text = blanksSkipped(text);  // a comment blanked before
    clipper = readClipperStatement(text, clipper_);
    if (readClassStatement(clipper, line)) return;
    if (clipper == ClipperStatement::Kind::kHeading) {
      addUnit(clipper_.heading.name, clipper_.heading.storage, line);
      return;
    }
  } else if (const auto heading = readHeading(dialect_, text)) {
    addUnit(heading->name, heading->storage, line);
    return;
  }
  findFunctionCalls(dialect_, text, calls_);
  if (dialect_ == Dialect::kClipper) addUserCommandCalls(text);
  if (clipper == ClipperStatement::Kind::kRequest) {
    for (const std::string_view name : clipper_.names) addFunction(name, line).requested = true;
  } else if (clipper == ClipperStatement::Kind::kInclude) {
    calls_.clear();
    Reference& added = facts_.units.back().references.emplace_back();
    added.kind = ReferenceKind::kInclude;
    added.name.assign(clipper_.includeName);
    added.systemInclude = clipper_.systemInclude;
    added.line = line;
    addUserCommands(clipper_.includeName);
    return;
  } else if (clipper == ClipperStatement::Kind::kBlock) {
    addFunctionCalls(line);  // SWITCH Foo(): its calls come before the block
    if (const auto kind = blocks_.block(clipper_.block)) addStructure(*kind, line);
    return;
  }
  if (dialect_ == Dialect::kFoxPro && addProcedureFiles(text, line)) {
    addFunctionCalls(line);
    return;
  }
  // A CASE's or ELSEIF's condition is evaluated in its branch; any other statement's calls
  // come before what it does.
  const Command command = canBeginCommand(text) ? commandOf(text) : Command::kNone;
  const bool inBranch = command == Command::kCase || command == Command::kElseIf;
  if (command == Command::kOn) {
    addFunctionCalls(line, onEventOf(text));
  } else if (!inBranch) {
    addFunctionCalls(line);
  }
  readStatementOf(text, line);
  if (inBranch) addFunctionCalls(line);
}

// A #command or #translate directive makes a user command from here on; an #include brings
// those of the file it names.
void DbaseReader::addUserCommands(std::string_view include) {
  if (included_ == nullptr) return;
  for (const IncludedCommands& file : *included_) {
    if (!equalsFolded(file.name, include)) continue;
    commands_.insert(commands_.end(), file.commands.begin(), file.commands.end());
    return;
  }
}

// The calls of the user commands `text` is written with, behind the calls it makes itself.
void DbaseReader::addUserCommandCalls(std::string_view text) {
  if (!text.empty() && text.front() == '#') {
    if (auto command = readUserCommand(text)) commands_.push_back(std::move(*command));
    return;
  }
  const std::size_t written = calls_.size();
  for (const UserCommand& command : commands_) {
    const auto addCalls = [&](std::size_t offset) {
      for (const std::string& name : command.calls) {
        calls_.push_back(FunctionCall{FunctionCall::Kind::kName, name, offset, false});
      }
    };
    if (!translatedCall(command).empty()) {
      for (std::size_t c = 0; c < written; ++c) {
        if (calls_[c].kind == FunctionCall::Kind::kName &&
            callsTranslated(command, calls_[c].name)) {
          addCalls(calls_[c].offset);
        }
      }
    } else if (startsWithUserCommand(command, text)) {
      addCalls(0);
    }
  }
}

// The dBase reading of one statement.
void DbaseReader::readStatementOf(std::string_view text, std::uint32_t line) {
  if (!canBeginCommand(text)) return;
  const Command command = commandOf(text);
  if (command == Command::kNone) return;
  // Clipper links its programs: its SET PATH is for data files alone.
  if (command == Command::kSet && dialect_ != Dialect::kClipper) {
    if (const auto folders = readSearchPath(text)) {
      for (const std::string_view folder : *folders) facts_.searchFolders.emplace_back(folder);
      return;
    }
  }
  if (const auto kind = structureOf(command)) {
    if (isAssignment(text)) return;
    if (dialect_ == Dialect::kClipper && !blocks_.keeps(*kind)) return;
    addStructure(*kind, line);
    return;
  }
  switch (readStatement(text, command, statement_)) {
    case Statement::Kind::kOther:
      break;
    case Statement::Kind::kReference:
      if (dialect_ == Dialect::kClipper) blocks_.keeps(statement_.reference.kind);  // DO WHILE
      facts_.units.back().references.push_back(statement_.reference);
      facts_.units.back().references.back().line = line;
      structure_.added(facts_.units.back().references);
      break;
    case Statement::Kind::kHeading:
      addUnit(statement_.headingName, Storage::kGlobal, line);
      break;
    case Statement::Kind::kTextStart:
      inText_ = true;
      break;
  }
}

// Structure names nothing: kept as its kind and line alone.
void DbaseReader::addStructure(ReferenceKind kind, std::uint32_t line) {
  Reference& added = facts_.units.back().references.emplace_back();
  added.kind = kind;
  added.line = line;
  structure_.added(facts_.units.back().references);
}

SourceFacts DbaseReader::finish() {
  // A file too short to hold the mark it began like.
  if (markBytes_ < kByteOrderMark.size() && markBytes_ > 0) {
    feedText(kByteOrderMark.substr(0, markBytes_));
  }
  endFile();
  SourceFacts facts = std::exchange(facts_, freshFacts());
  facts.userCommands = std::move(commands_);
  commands_.clear();
  structure_.startUnit();
  blocks_.startUnit();
  classes_.startFile();
  kept_.clear();
  comments_ = ClipperCommentFilter();
  conditionals_.reset();
  semicolonAt_ = lineStart_ = 0;
  lineCut_ = false;
  lineCount_ = statementLine_ = 0;
  lineHasBytes_ = lineInKept_ = endsInSemicolon_ = continued_ = false;
  afterCr_ = inText_ = ended_ = finished_ = false;
  markBytes_ = 0;
  return facts;
}

FsError readDbaseSource(SourceFile& file, std::vector<char>& buffer, SourceFacts* facts,
                        Dialect dialect,
                        const std::vector<DbaseReader::IncludedCommands>* included) {
  if (buffer.empty()) buffer.resize(kReadBufferSize);
  DbaseReader reader(dialect);
  reader.useIncludedCommands(included);
  FsError error = FsError::kNone;
  // The bytes stay in the buffer for addMacroNames: it grows to hold a longer file, up to
  // kMacroBytesKept, beyond which it is read through again and again.
  std::size_t held = 0;  // the bytes at the buffer's start
  bool allKept = true;
  for (;;) {
    if (held == buffer.size()) {
      allKept = allKept && held < kMacroBytesKept;
      if (allKept) {
        buffer.resize(std::min(2 * held, kMacroBytesKept));
      } else {
        held = 0;
      }
    }
    const SourceFile::ReadResult result = file.read(buffer.data() + held, buffer.size() - held);
    if (result.error != FsError::kNone) {
      error = result.error;
      break;
    }
    if (result.bytes == 0) break;
    const bool more = reader.feed(std::string_view(buffer.data() + held, result.bytes));
    held += result.bytes;
    if (!more) break;
  }
  *facts = reader.finish();
  if (allKept && mayKnowMacroNames(*facts)) {
    addMacroNames(std::string_view(buffer.data(), held), dialect, facts);
  }
  if (buffer.size() > kBufferKept) {  // a long file's room is not kept for the next
    buffer.resize(kReadBufferSize);
    buffer.shrink_to_fit();
  }
  return error;
}

FsError readDbaseSource(SourceFile& file, SourceFacts* facts, Dialect dialect) {
  std::vector<char> buffer(kReadBufferSize);
  return readDbaseSource(file, buffer, facts, dialect);
}

}  // namespace kaltor
