#include "platform/win32_file_system.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/win32_errors.h"

namespace kaltor {

namespace {

constexpr std::size_t kMaxChunk = 1u << 30;

FsError lastError() {
  return fsErrorFromWin32(GetLastError());
}

FsError closeHandle(HANDLE& handle) {
  const HANDLE closing = handle;
  handle = INVALID_HANDLE_VALUE;
  return CloseHandle(closing) ? FsError::kNone : lastError();
}

class Win32SourceFile : public SourceFile {
 public:
  explicit Win32SourceFile(HANDLE handle) : handle_(handle) {}
  ~Win32SourceFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  ReadResult read(char* buffer, std::size_t capacity) override {
    DWORD got = 0;
    const auto want = static_cast<DWORD>(std::min(capacity, kMaxChunk));
    if (!ReadFile(handle_, buffer, want, &got, nullptr)) {
      const DWORD error = GetLastError();
      if (error == ERROR_HANDLE_EOF) return {0, FsError::kNone};
      return {0, fsErrorFromWin32(error)};
    }
    return {got, FsError::kNone};
  }

  FsError close() override { return closeHandle(handle_); }

 private:
  HANDLE handle_;
};

class Win32ReportFile : public ReportFile {
 public:
  explicit Win32ReportFile(HANDLE handle) : handle_(handle) {}
  ~Win32ReportFile() override {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }

  FsError writeRecords(const char* data, std::size_t size) override {
    std::size_t done = 0;
    while (done < size) {
      DWORD put = 0;
      const auto want = static_cast<DWORD>(std::min(size - done, kMaxChunk));
      const BOOL ok = WriteFile(handle_, data + done, want, &put, nullptr);
      done += put;
      if (ok && put > 0) continue;
      // A write that takes nothing means the medium has no room left.
      const DWORD error = ok ? ERROR_DISK_FULL : GetLastError();
      written_ += done;
      cutBackToRecord();
      return fsErrorFromWin32(error);
    }
    written_ += done;
    return FsError::kNone;
  }

  FsError close() override { return closeHandle(handle_); }

 private:
  // A record written in part is taken back, so the file holds whole records only.
  void cutBackToRecord() {
    const std::uint64_t whole = written_ - written_ % kRecordSize;
    if (whole == written_) return;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(whole);
    if (SetFilePointerEx(handle_, at, nullptr, FILE_BEGIN) && SetEndOfFile(handle_)) {
      written_ = whole;
    }
  }

  HANDLE handle_;
  std::uint64_t written_ = 0;
};

// Reserved names (CON, NUL, COM1, in any folder) and paths such as \\.\pipe\x name a
// device: their full form is in the device namespace.
bool namesDevice(const std::wstring& path) {
  wchar_t full[MAX_PATH + 1];
  const DWORD size = GetFullPathNameW(path.c_str(), MAX_PATH + 1, full, nullptr);
  if (size == 0 || size > MAX_PATH) return false;  // left to the open to refuse
  const std::wstring_view form(full, size);
  return form.starts_with(L"\\\\.\\");
}

// Whether `wide` names a file (no folder, no device) by its attributes, without opening it.
FsError queryFile(const std::wstring& wide) {
  // Folders and devices are turned away before they are opened, so no open can wait on one.
  if (namesDevice(wide)) return FsError::kNotFound;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return lastError();
  if ((attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return FsError::kNotFound;
  }
  return FsError::kNone;
}

}  // namespace

bool toWideName(const std::string& name, std::wstring* wide) {
  wide->clear();
  if (name.find('\0') != std::string::npos) return false;
  if (name.empty()) return true;
  const int size = static_cast<int>(name.size());
  const int units = MultiByteToWideChar(CP_OEMCP, 0, name.data(), size, nullptr, 0);
  if (units <= 0) return false;
  wide->resize(static_cast<std::size_t>(units));
  return MultiByteToWideChar(CP_OEMCP, 0, name.data(), size, wide->data(), units) == units;
}

std::unique_ptr<SourceFile> Win32FileSystem::openForReading(const std::string& path,
                                                            FsError* error) {
  std::wstring wide;
  if (!toWideName(path, &wide) || wide.empty()) {
    *error = FsError::kNotFound;
    return nullptr;
  }
  if (const FsError refused = queryFile(wide); refused != FsError::kNone) {
    *error = refused;
    return nullptr;
  }
  const HANDLE handle = CreateFileW(
      wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
      OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = lastError();
    return nullptr;
  }
  // Reserved names such as CON or NUL open a device whatever their folder.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    *error = FsError::kNotFound;
    return nullptr;
  }
  *error = FsError::kNone;
  return std::make_unique<Win32SourceFile>(handle);
}

FsError Win32FileSystem::probe(const std::string& path) {
  std::wstring wide;
  if (!toWideName(path, &wide) || wide.empty()) return FsError::kNotFound;
  return queryFile(wide);
}

std::optional<std::string> Win32FileSystem::resolve(const std::string& path) {
  std::wstring wide;
  if (!toWideName(path, &wide) || wide.empty() || namesDevice(wide)) return std::nullopt;
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES ||
      (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0) {
    return std::nullopt;
  }
  // Names ignore case here: the full path in upper case is the same for every spelling.
  wchar_t full[MAX_PATH + 1];
  const DWORD size = GetFullPathNameW(wide.c_str(), MAX_PATH + 1, full, nullptr);
  if (size == 0 || size > MAX_PATH) return path;
  const int bytes =
      WideCharToMultiByte(CP_OEMCP, 0, full, static_cast<int>(size), nullptr, 0, nullptr, nullptr);
  if (bytes <= 0) return path;
  std::string onDisk(static_cast<std::size_t>(bytes), '\0');
  BOOL lossy = FALSE;  // a character the code page lacks would name another file
  if (WideCharToMultiByte(CP_OEMCP, 0, full, static_cast<int>(size), onDisk.data(), bytes, nullptr,
                          &lossy) != bytes ||
      lossy) {
    return path;
  }
  for (char& c : onDisk) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return onDisk;
}

std::unique_ptr<ReportFile> Win32FileSystem::createReport(const std::string& name, FsError* error) {
  std::wstring wide;
  if (!toWideName(name, &wide) || wide.empty()) {
    *error = FsError::kOther;
    return nullptr;
  }
  // A link of that name is removed, not followed; CREATE_NEW then fails on whatever entry
  // appeared in between instead of opening it.
  if (!DeleteFileW(wide.c_str())) {
    const DWORD failure = GetLastError();
    if (failure != ERROR_FILE_NOT_FOUND) {
      *error = fsErrorFromWin32(failure);
      return nullptr;
    }
  }
  const HANDLE handle =
      CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                  FILE_ATTRIBUTE_NORMAL | FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    *error = lastError();
    return nullptr;
  }
  *error = FsError::kNone;
  return std::make_unique<Win32ReportFile>(handle);
}

namespace {

// A new file beside the one it replaces, moved over it once closed: until then the old file
// is as it was, and a file given up is removed.
class Win32ReplacingFile : public ReportFile {
 public:
  Win32ReplacingFile(HANDLE handle, std::wstring temporary, std::wstring target)
      : file_(std::make_unique<Win32ReportFile>(handle)),
        temporary_(std::move(temporary)),
        target_(std::move(target)) {}
  ~Win32ReplacingFile() override { discard(); }

  FsError writeRecords(const char* data, std::size_t size) override {
    return file_->writeRecords(data, size);
  }

  FsError close() override {
    if (!file_) return FsError::kOther;
    FsError failure = file_->close();
    file_.reset();
    if (failure == FsError::kNone) {
      if (MoveFileExW(temporary_.c_str(), target_.c_str(), MOVEFILE_REPLACE_EXISTING)) {
        temporary_.clear();
        return FsError::kNone;
      }
      failure = lastError();
    }
    discard();
    return failure;
  }

  void discard() override {
    file_.reset();
    if (!temporary_.empty()) static_cast<void>(DeleteFileW(temporary_.c_str()));
    temporary_.clear();
  }

 private:
  std::unique_ptr<Win32ReportFile> file_;
  std::wstring temporary_;  // empty once moved or removed
  std::wstring target_;
};

}  // namespace

std::unique_ptr<ReportFile> Win32FileSystem::createOutput(const std::string& path, FsError* error) {
  std::wstring wide;
  if (!toWideName(path, &wide) || wide.empty()) {
    *error = FsError::kOther;
    return nullptr;
  }
  // A device (`-o NUL`) is what it always was.
  if (namesDevice(wide)) return createReport(path, error);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0 &&
      (attributes & FILE_ATTRIBUTE_REPARSE_POINT) == 0) {
    *error = FsError::kIsFolder;
    return nullptr;
  }
  const std::size_t slash = wide.find_last_of(L"/\\:");
  const std::wstring folder = slash == std::wstring::npos ? L"" : wide.substr(0, slash + 1);
  const std::wstring name = slash == std::wstring::npos ? wide : wide.substr(slash + 1);
  const std::wstring stem = folder + L"." + name + L"." + std::to_wstring(GetCurrentProcessId());
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    std::wstring temporary = stem + L"." + std::to_wstring(attempt);
    const HANDLE handle = CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      *error = FsError::kNone;
      return std::make_unique<Win32ReplacingFile>(handle, std::move(temporary), wide);
    }
    if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  *error = lastError();
  return nullptr;
}

}  // namespace kaltor
