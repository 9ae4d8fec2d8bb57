/*
 * Gives a test an empty folder as its current directory and removes it with all its contents
 * afterwards. The constructor remembers the old directory, creates the folder under the temp path
 * and moves into it; `write` and `read` then find bare names there. The current directory belongs
 * to the whole process, so two of these objects must nest, not overlap.
 */
#include "temp_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

namespace kaltor::testing {

namespace {

std::wstring currentFolder() {
  std::wstring folder(MAX_PATH, L'\0');
  folder.resize(GetCurrentDirectoryW(MAX_PATH, folder.data()));
  return folder;
}

void removeTree(const std::wstring& folder) {
  WIN32_FIND_DATAW entry;
  const HANDLE find = FindFirstFileW((folder + L"\\*").c_str(), &entry);
  if (find != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring name = entry.cFileName;
      // Following ".." would carry the deletion up into the parent folder.
      if (name == L"." || name == L"..") continue;
      const std::wstring path = folder + L"\\" + name;
      if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        removeTree(path);
      } else {
        // DeleteFileW refuses a read-only file, so the attribute is cleared first.
        SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileW(path.c_str());
      }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
  }
  RemoveDirectoryW(folder.c_str());
}

}  // namespace

TempFolder::TempFolder() : previous_(currentFolder()) {
  wchar_t base[MAX_PATH + 1];
  const DWORD size = GetTempPathW(MAX_PATH + 1, base);
  EXPECT_GT(size, 0u);
  // An existing name moves the number on by one, so an older folder is not reused.
  for (unsigned n = GetCurrentProcessId();; ++n) {
    path_ = std::wstring(base, size) + L"kaltor-test-" + std::to_wstring(n);
    if (CreateDirectoryW(path_.c_str(), nullptr)) break;
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS));
  }
  EXPECT_TRUE(SetCurrentDirectoryW(path_.c_str()));
}

TempFolder::~TempFolder() {
  // Windows does not remove a process's current directory, so it is left first.
  SetCurrentDirectoryW(previous_.c_str());
  removeTree(path_);
}

void TempFolder::write(const std::string& name, const std::string& bytes) {
  std::ofstream out(name, std::ios::binary);
  out << bytes;
  EXPECT_TRUE(out.good()) << name;
}

std::string TempFolder::read(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  if (!in) return "<missing>";
  return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace kaltor::testing
