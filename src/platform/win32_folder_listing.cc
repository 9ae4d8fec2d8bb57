/*
 * Reads one folder through a Win32 search, turning each wide name into OEM bytes and opening each
 * entry that is not a directory to learn its volume and file index. Entries go into the caller's
 * vector as the search proceeds, and a search that ends in an error empties it again, so a false
 * result comes with no partial listing.
 */
#include <windows.h>

#include "platform/win32_file_system.h"

namespace kaltor {

namespace {

bool toOemName(const wchar_t* wide, std::string* name) {
  // A length of -1 makes both calls count the terminating NUL: ABC gives size 4, and 3 bytes
  // remain after pop_back.
  const int size = WideCharToMultiByte(CP_OEMCP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return false;
  name->resize(static_cast<std::size_t>(size));
  if (WideCharToMultiByte(CP_OEMCP, 0, wide, -1, name->data(), size, nullptr, nullptr) != size) {
    return false;
  }
  name->pop_back();  // the terminating NUL
  return true;
}

// The volume and file index of a regular file; a link is followed to its file.
bool identify(const std::wstring& path, FolderEntry* entry) {
  // Zero access asks for metadata only, and full sharing lets a file that others hold open be
  // identified.
  const HANDLE handle =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) return false;
  BY_HANDLE_FILE_INFORMATION info{};
  const bool regular = GetFileType(handle) == FILE_TYPE_DISK &&
                       GetFileInformationByHandle(handle, &info) != 0 &&
                       (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(handle);
  if (!regular) return false;
  entry->regularFile = true;
  entry->device = info.dwVolumeSerialNumber;
  entry->file = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
  return true;
}

}  // namespace

bool Win32FileSystem::listFolder(const std::string& path, std::vector<FolderEntry>* entries) {
  entries->clear();
  std::wstring folder;
  if (!toWideName(path, &folder)) return false;
  if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  bool complete = true;
  do {
    const std::wstring_view name(found.cFileName);
    if (name == L"." || name == L"..") continue;
    FolderEntry entry;
    if (!toOemName(found.cFileName, &entry.name)) continue;  // no OEM form: DO can't name it
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
      // The result is ignored on purpose of the list: an entry that can't be identified is still
      // listed, just not marked regular here.
      identify(folder + found.cFileName, &entry);
    }
    entries->push_back(std::move(entry));
  } while (FindNextFileW(search, &found) != 0);
  // Must be read before FindClose, which may change the last error.
  if (GetLastError() != ERROR_NO_MORE_FILES) complete = false;
  FindClose(search);
  if (!complete) entries->clear();
  return complete;
}

}  // namespace kaltor
