// The Windows calls for the same promise: a new file beside the target
// (CreateFileW, CREATE_NEW), every write checked, FlushFileBuffers, the
// target's attributes (hidden, system, archive) copied as the POSIX writer
// copies the mode, then MoveFileExW over the target, written through.
// ReplaceFileW would keep the target's own access list too, but it renames
// in more than one step and can fail half-way (the old file put aside, the
// new one not in place); a new file in the same folder gets that folder's
// inherited access list, as a file saved anew there would. A read-only
// target is not replaced (EACCES), as Windows programs leave it. Paths are
// UTF-8, as everywhere in design/.
#include "design/io/file_output.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <vector>
#include "design/io/file_output_shared.h"

namespace quembrel::design {
namespace {

using file_output::Failure;
using file_output::kMaxChunk;
using file_output::kMaxNameInTemporary;
using file_output::RandomSuffix;

// The C library's number for a Windows error, so that callers and the reason
// are the same on every system.
int ErrnoOf(DWORD error) {
  switch (error) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
      return ENOENT;
    case ERROR_ACCESS_DENIED:
      return EACCES;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_USER_MAPPED_FILE:
      return EBUSY;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return ENOSPC;
    case ERROR_WRITE_PROTECT:
      return EROFS;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
      return EEXIST;
    case ERROR_FILENAME_EXCED_RANGE:
      return ENAMETOOLONG;
    case ERROR_INVALID_NAME:
    case ERROR_BAD_PATHNAME:
    case ERROR_DIRECTORY:
      return EINVAL;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
      return ENOMEM;
    default:
      return EIO;
  }
}

bool Wide(const std::string& utf8, std::wstring& wide) {
  const int size = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(),
                                       static_cast<int>(utf8.size()), nullptr, 0);
  if (size <= 0) return false;
  wide.assign(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), static_cast<int>(utf8.size()),
                      wide.data(), size);
  return true;
}

// The file the bytes replace: a symbolic link's target, so that the link stays.
std::wstring Target(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_REPARSE_POINT))
    return path;
  const HANDLE file =
      CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                  OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
  if (file == INVALID_HANDLE_VALUE) return path;
  std::vector<wchar_t> final_path(MAX_PATH);
  DWORD length =
      GetFinalPathNameByHandleW(file, final_path.data(), static_cast<DWORD>(final_path.size()), 0);
  if (length >= final_path.size()) {
    final_path.resize(length + 1);
    length = GetFinalPathNameByHandleW(file, final_path.data(),
                                       static_cast<DWORD>(final_path.size()), 0);
  }
  CloseHandle(file);
  if (length == 0 || length >= final_path.size()) return path;
  std::wstring resolved(final_path.data(), length);
  // "\\?\C:\..." and "\\?\UNC\server\..." as the user writes them.
  if (resolved.starts_with(L"\\\\?\\UNC\\"))
    resolved = L"\\\\" + resolved.substr(8);
  else if (resolved.starts_with(L"\\\\?\\"))
    resolved = resolved.substr(4);
  return resolved;
}

// The shared suffix is ASCII: each character widens as it is.
std::wstring WideSuffix() {
  const std::string suffix = RandomSuffix(GetCurrentProcessId());
  return std::wstring(suffix.begin(), suffix.end());
}

// Creates ".<name>.<random>" beside target; INVALID_HANDLE_VALUE with the
// last error set on failure.
HANDLE CreateTemporary(const std::wstring& target, std::wstring& temporary) {
  // "C:name" is a name in drive C's current folder.
  const std::size_t separator = target.find_last_of(L"\\/:");
  const std::wstring folder =
      separator == std::wstring::npos ? std::wstring() : target.substr(0, separator + 1);
  const std::wstring name = target.substr(separator == std::wstring::npos ? 0 : separator + 1);
  for (int attempt = 0; attempt < 100; ++attempt) {
    temporary = folder + L'.' + name.substr(0, kMaxNameInTemporary) + L'.' + WideSuffix();
    const HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file != INVALID_HANDLE_VALUE || GetLastError() != ERROR_FILE_EXISTS) return file;
  }
  return INVALID_HANDLE_VALUE;
}

DWORD WriteAll(HANDLE file, std::string_view bytes) {
  while (!bytes.empty()) {
    const auto chunk = static_cast<DWORD>(std::min(bytes.size(), kMaxChunk));
    DWORD written = 0;
    if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) return GetLastError();
    // A file that takes nothing without an error is out of room.
    if (written == 0) return ERROR_DISK_FULL;
    bytes.remove_prefix(written);
  }
  return ERROR_SUCCESS;
}

// What a replaced file keeps of its attributes; read-only is not among
// them, since such a file is not replaced.
constexpr DWORD kKeptAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM |
                                  FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

}  // namespace

std::optional<DesignError> WriteFileWhole(const std::string& path, std::string_view bytes) {
  if (path.empty()) return Failure(path, ENOENT);
  if (path.back() == '/' || path.back() == '\\') return Failure(path, EISDIR);
  std::wstring wide;
  if (!Wide(path, wide)) return Failure(path, EILSEQ);
  const std::wstring target = Target(wide);
  const DWORD attributes = GetFileAttributesW(target.c_str());
  const bool target_exists = attributes != INVALID_FILE_ATTRIBUTES;
  if (target_exists && (attributes & FILE_ATTRIBUTE_DIRECTORY)) return Failure(path, EISDIR);
  // Windows refuses to rename over it; wine, as root, would not.
  if (target_exists && (attributes & FILE_ATTRIBUTE_READONLY)) return Failure(path, EACCES);

  std::wstring temporary;
  const HANDLE file = CreateTemporary(target, temporary);
  if (file == INVALID_HANDLE_VALUE) return Failure(path, ErrnoOf(GetLastError()));

  DWORD error = WriteAll(file, bytes);
  if (error == ERROR_SUCCESS && !FlushFileBuffers(file)) error = GetLastError();
  if (!CloseHandle(file) && error == ERROR_SUCCESS) error = GetLastError();
  if (error == ERROR_SUCCESS && target_exists && (attributes & kKeptAttributes) != 0 &&
      !SetFileAttributesW(temporary.c_str(), attributes & kKeptAttributes))
    error = GetLastError();
  // One rename within the folder, written through before it returns.
  if (error == ERROR_SUCCESS && !MoveFileExW(temporary.c_str(), target.c_str(),
                                             MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
    error = GetLastError();
  if (error != ERROR_SUCCESS) {
    DeleteFileW(temporary.c_str());
    return Failure(path, ErrnoOf(error));
  }
  return std::nullopt;
}

}  // namespace quembrel::design
