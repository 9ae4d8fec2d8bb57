#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "tables/table_error.h"

namespace kaltor {

// How a memo file lays out its blocks.
enum class MemoFormat {
  // FoxPro (.FPT, and the .SCT, .MNT, .FRT, .LBT, .PJT of its tools): a 512-byte header whose
  // first 4 bytes are the next free block and bytes 6-7 the block size (big-endian); each
  // memo starts on a block with its type and length (4 bytes each, big-endian), then its bytes.
  kFoxPro,
  // dBase III (.DBT): 512-byte blocks, the first the header; a memo's text runs from its
  // block up to a 0x1A (dBase writes two) or the end of the file.
  kDbase3,
};

// The memo file of a table, as its bytes and its header give it.
struct MemoFile {
  std::string name;
  std::string bytes;
  MemoFormat format = MemoFormat::kFoxPro;
  std::uint32_t blockSize = 512;
};

// The memo format a table of this version keeps its memos in: dBase III's for 0x83, FoxPro's
// for every other.
MemoFormat memoFormatOf(std::uint8_t tableVersion);

// Reads a memo file's header. A file shorter than its 512-byte header, or a FoxPro block size
// of 0, is an error naming `name`.
std::optional<TableError> parseMemoFile(std::string_view bytes, std::string_view name,
                                        MemoFormat format, MemoFile* memo);

// The text of the memo at block `block` (0: no memo, the empty text). A block inside the
// header or past the end of the file, or a memo whose length runs past the end, is an error
// naming the memo file and `where` (the record and field that point there).
std::optional<TableError> readMemo(const MemoFile& memo, std::uint64_t block,
                                   std::string_view where, std::string_view* text);

}  // namespace kaltor
