/*
 * Reads a memo file in two steps: parseMemoFile settles the block size and copies the bytes into a
 * MemoFile, and readMemo then turns a block number into the text stored there. The format chosen
 * by memoFormatOf decides whether a memo ends at a marker byte or after a stored length. Offsets
 * and lengths are checked against the copied bytes before use, and failures come back as errors
 * that name the memo file.
 */
#include "tables/memo_file.h"

#include <cstddef>
#include <cstdint>
#include <string>

#include "tables/table_bytes.h"

namespace kaltor {
namespace {

constexpr std::size_t kMemoHeaderSize = 512;
constexpr std::size_t kDbase3BlockSize = 512;
constexpr std::size_t kBlockHeaderSize = 8;  // type and length
constexpr char kDbase3MemoEnd = 0x1A;

TableError memoError(std::string_view name, const std::string& what) {
  return TableError{std::string(name) + ": " + what, FsError::kNone};
}

}  // namespace

MemoFormat memoFormatOf(std::uint8_t tableVersion) {
  return tableVersion == 0x83 ? MemoFormat::kDbase3 : MemoFormat::kFoxPro;
}

std::optional<TableError> parseMemoFile(std::string_view bytes, std::string_view name,
                                        MemoFormat format, MemoFile* memo) {
  *memo = MemoFile{};
  memo->name = std::string(name);
  memo->format = format;
  if (bytes.size() < kMemoHeaderSize) {
    return memoError(name, "truncated header: the file has " + std::to_string(bytes.size()) +
                               " bytes, a memo header takes 512");
  }
  if (format == MemoFormat::kFoxPro) {
    // Only this format stores its block size, and a 0 must be refused: readMemo multiplies by it,
    // so every block would start at offset 0.
    memo->blockSize = bigEndian16(bytes, 6);
    if (memo->blockSize == 0) return memoError(name, "the header gives a block size of 0");
  } else {
    memo->blockSize = kDbase3BlockSize;
  }
  memo->bytes = std::string(bytes);
  return std::nullopt;
}

std::optional<TableError> readMemo(const MemoFile& memo, std::uint64_t block,
                                   std::string_view where, std::string_view* text) {
  *text = {};
  if (block == 0) return std::nullopt;
  // The text handed back is a view into memo.bytes, not a copy, so it holds only while `memo`
  // lives and its bytes stay unchanged.
  const std::string_view bytes(memo.bytes);
  const std::uint64_t start =
      block * memo.blockSize;  // block < 10^10, blockSize < 2^16: no overflow
  const std::string at = std::string(where) + ": memo block " + std::to_string(block);
  // With a block size of 64, blocks 1 to 7 start at 64 to 448 and fail here; block 8, at 512, is
  // the first that can hold a memo.
  if (start < kMemoHeaderSize) return memoError(memo.name, at + " is inside the header");
  if (memo.format == MemoFormat::kDbase3) {
    if (start >= bytes.size()) {
      return memoError(memo.name, at + " is past the end of the file (" +
                                      std::to_string(bytes.size()) + " bytes)");
    }
    const std::string_view rest = bytes.substr(static_cast<std::size_t>(start));
    *text = rest.substr(0, rest.find(kDbase3MemoEnd));
    return std::nullopt;
  }
  // The whole block header must fit first: it makes the length read below stay in bounds and keeps
  // `bytes.size() - begin` from wrapping below zero.
  if (start + kBlockHeaderSize > bytes.size()) {
    return memoError(memo.name, at + " is past the end of the file (" +
                                    std::to_string(bytes.size()) + " bytes)");
  }
  const std::size_t begin = static_cast<std::size_t>(start) + kBlockHeaderSize;
  const std::uint32_t length = bigEndian32(bytes, static_cast<std::size_t>(start) + 4);
  // In a 600-byte file a memo at 512 has its text at 520, so a length of 80 passes and 81 is an
  // error.
  if (length > bytes.size() - begin) {
    return memoError(memo.name, at + " holds " + std::to_string(length) +
                                    " bytes, past the end of the file (" +
                                    std::to_string(bytes.size()) + " bytes)");
  }
  *text = bytes.substr(begin, length);
  return std::nullopt;
}

}  // namespace kaltor
