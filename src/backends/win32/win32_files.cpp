// Files and folders for the system seam through the wide Windows file API: a UTF-8 name
// given to the narrow API would be read in the ANSI code page.
#include <windows.h>

#include <algorithm>
#include <optional>
#include <utility>

#include "backends/win32/win32_wide.h"
#include "base/growing_read.h"
#include "base/system.h"

namespace dubrel {

namespace {

// Opens disk files by UTF-8 name, reads them whole or piece by piece, and lists folders. Both
// kinds of reading start in OpenRegularFile, which refuses folders and anything that is not a disk
// file and hands over an open handle with the length. ReadFileBytes keeps that handle in a scoped
// owner for one call, while TFileReader takes it out of the owner and holds it until Close.
// Failures travel as Windows error codes and become text at the edge, in the result or in the
// reader's error_.
class TFileHandle {
 public:
  explicit TFileHandle(HANDLE handle) : handle_(handle) {}
  ~TFileHandle() {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  TFileHandle(const TFileHandle&) = delete;
  TFileHandle& operator=(const TFileHandle&) = delete;
  HANDLE Get() const { return handle_; }
  // Gives up ownership: the destructor then finds INVALID_HANDLE_VALUE and closes nothing.
  HANDLE Release() { return std::exchange(handle_, INVALID_HANDLE_VALUE); }
  void Reset(HANDLE handle) {
    if (handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
    handle_ = handle;
  }

 private:
  HANDLE handle_;
};

// Wine has no text for some codes: the failure stands without one.
TFileBytes Failure(DWORD code) { return {{}, true, SystemErrorText(int(code)), false}; }

// Opens a disk file; ERROR_SUCCESS, or the error that refuses it.
DWORD OpenRegularFile(const std::string& path, TFileHandle& file, std::uint64_t& length) {
  const std::wstring wide = Widen(path);
  // A failed query is not an error yet: CreateFileW below meets the same path and supplies the
  // code to report.
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY)) {
    return ERROR_ACCESS_DENIED;  // what opening a folder as a file gives on Windows
  }
  // Sharing for writing lets a file open in its writer be read too, so its length may change after
  // it is measured.
  HANDLE opened = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (opened == INVALID_HANDLE_VALUE) return GetLastError();
  // The caller's owner takes the handle before the checks below, so a refusal there still gets it
  // closed.
  file.Reset(opened);
  // Pipes, consoles and devices may never end or never answer.
  if (GetFileType(file.Get()) != FILE_TYPE_DISK) return ERROR_INVALID_FUNCTION;
  LARGE_INTEGER size{};
  if (!GetFileSizeEx(file.Get(), &size)) return GetLastError();
  length = std::uint64_t(size.QuadPart);
  return ERROR_SUCCESS;
}

}  // namespace

TFileBytes ReadFileBytes(const std::string& path, std::size_t limit, TOversize oversize) {
  TFileHandle file(INVALID_HANDLE_VALUE);
  std::uint64_t length = 0;
  if (const DWORD refused = OpenRegularFile(path, file, length)) return Failure(refused);
  TFileBytes result;
  DWORD error = ERROR_SUCCESS;
  auto read = [&](std::uint8_t* buffer, std::size_t count) -> std::optional<std::size_t> {
    DWORD got = 0;
    const DWORD ask = DWORD(std::min<std::size_t>(count, 1u << 30));
    if (ReadFile(file.Get(), buffer, ask, &got, nullptr)) return got;
    error = GetLastError();
    return std::nullopt;
  };
  switch (ReadGrowing(length, limit, oversize, result, read)) {
    case TGrowingRead::Done: return result;
    case TGrowingRead::Failed: return Failure(error);
    case TGrowingRead::TooLarge: return Failure(ERROR_FILE_TOO_LARGE);
  }
  return result;
}

// Checks the limit against the length at opening and keeps the file open for ReadAt.
TFileReader::TFileReader(const std::string& path, std::size_t limit) {
  TFileHandle file(INVALID_HANDLE_VALUE);
  DWORD refused = OpenRegularFile(path, file, size_);
  if (refused == ERROR_SUCCESS && size_ > limit) refused = ERROR_FILE_TOO_LARGE;
  if (refused != ERROR_SUCCESS) {
    failed_ = true;
    error_ = SystemErrorText(int(refused));
    // The length may already be filled in when the limit refuses the file.
    size_ = 0;
    return;
  }
  handle_ = reinterpret_cast<std::intptr_t>(file.Release());
}

TFileReader::~TFileReader() { Close(); }

// May be called again: -1, the integer form of INVALID_HANDLE_VALUE, marks a closed reader.
void TFileReader::Close() {
  if (handle_ != -1) CloseHandle(reinterpret_cast<HANDLE>(handle_));
  handle_ = -1;
}

// Fills the whole span or fails; after a failure the start of the span may already be overwritten.
// An empty span succeeds without a read.
bool TFileReader::ReadAt(std::uint64_t offset, std::span<std::uint8_t> into) {
  std::size_t used = 0;
  while (used < into.size()) {
    // A synchronous handle reads at the overlapped structure's offset.
    OVERLAPPED at{};
    // The 64-bit position is split in two halves: 0x100000005 gives Offset 5 and OffsetHigh 1.
    const std::uint64_t from = offset + used;
    at.Offset = DWORD(from & 0xFFFFFFFFu);
    at.OffsetHigh = DWORD(from >> 32);
    DWORD got = 0;
    const DWORD ask = DWORD(std::min<std::size_t>(into.size() - used, 1u << 30));
    if (!ReadFile(reinterpret_cast<HANDLE>(handle_), into.data() + used, ask, &got, &at)) {
      failed_ = true;
      error_ = SystemErrorText(int(GetLastError()));
      return false;
    }
    // The file ended before the span was full, which counts as a failure here.
    if (got == 0) {
      failed_ = true;
      error_ = SystemErrorText(int(ERROR_HANDLE_EOF));
      return false;
    }
    used += got;
  }
  return true;
}

bool PathExists(const std::string& path) {
  return GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

bool IsExecutableFile(const std::string& path) {
  const DWORD attributes = GetFileAttributesW(Widen(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::optional<std::string> WriteFileByRename(const std::string& path,
                                             std::span<const std::uint8_t> bytes) {
  const std::wstring wide = Widen(path);
  const DWORD attributes = GetFileAttributesW(wide.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes &
       (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DEVICE))) {
    return "it is not a regular file, so it is not replaced";
  }
  const std::size_t slash = wide.find_last_of(L"\\/");
  const std::wstring folder = slash == std::wstring::npos ? L"" : wide.substr(0, slash + 1);
  std::wstring temporary;
  TFileHandle file(INVALID_HANDLE_VALUE);
  for (unsigned attempt = 0; file.Get() == INVALID_HANDLE_VALUE; ++attempt) {
    temporary = folder + L".dubrel-" + std::to_wstring(GetCurrentProcessId()) + L"-" +
                std::to_wstring(attempt);
    file.Reset(CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr));
    if (file.Get() == INVALID_HANDLE_VALUE &&
        (GetLastError() != ERROR_FILE_EXISTS || attempt > 100)) {
      return SystemErrorText(int(GetLastError()));
    }
  }
  auto fail = [&temporary](DWORD code) {
    DeleteFileW(temporary.c_str());
    return std::optional<std::string>(SystemErrorText(int(code)));
  };
  for (std::size_t written = 0; written < bytes.size();) {
    DWORD wrote = 0;
    const DWORD ask = DWORD(std::min<std::size_t>(bytes.size() - written, 1u << 30));
    if (!WriteFile(file.Get(), bytes.data() + written, ask, &wrote, nullptr)) {
      const DWORD code = GetLastError();
      file.Reset(INVALID_HANDLE_VALUE);
      return fail(code);
    }
    written += wrote;
  }
  file.Reset(INVALID_HANDLE_VALUE);
  if (!MoveFileExW(temporary.c_str(), wide.c_str(), MOVEFILE_REPLACE_EXISTING)) {
    return fail(GetLastError());
  }
  return std::nullopt;
}

std::vector<std::string> FolderEntries(const std::string& folder) {
  std::vector<std::string> names;
  // An empty name means the current folder, and also keeps back() below off an empty string.
  std::wstring pattern = Widen(folder.empty() ? "." : folder);
  if (pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  pattern += L'*';
  WIN32_FIND_DATAW entry;
  HANDLE search = FindFirstFileW(pattern.c_str(), &entry);
  // A folder that cannot be searched gives the same empty list as one without entries.
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    std::string name = Narrow(entry.cFileName);
    if (name != "." && name != "..") names.push_back(std::move(name));
  } while (FindNextFileW(search, &entry));
  FindClose(search);
  return names;
}

TSystem ThisSystem() { return TSystem::Windows; }

bool IsPathSeparator(char c) { return c == '\\' || c == '/'; }

}  // namespace dubrel
