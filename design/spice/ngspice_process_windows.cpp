// ngspice as a Windows child process: CreateProcessW in a Job Object that
// kills everything in it when its handle closes, so that a time limit, a
// cancel or the end of the caller ends ngspice and whatever it started.
// Its output goes to the run's log file as on Linux; no pipe, so no reader
// thread and no child blocked on a full pipe.
#include <windows.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <system_error>
#include <vector>

#include "design/spice/ngspice_process.h"

namespace quembrel::design::ngspice_process {

namespace fs = std::filesystem;

namespace {

std::string Utf8(const std::wstring& wide) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0)
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                        nullptr, nullptr);
  return text;
}

std::wstring Wide(const std::string& utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// The system's text for a Windows error, one line.
std::string SystemText(DWORD error) {
  wchar_t* buffer = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, error, 0, reinterpret_cast<wchar_t*>(&buffer), 0, nullptr);
  std::wstring text = length > 0 ? std::wstring(buffer, length) : std::wstring();
  LocalFree(buffer);
  while (!text.empty() && (text.back() == L'\n' || text.back() == L'\r' || text.back() == L' ' ||
                           text.back() == L'.'))
    text.pop_back();
  if (text.empty()) return "error " + std::to_string(error);
  return Utf8(text);
}

bool IsFile(const std::wstring& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::wstring FolderOfThisProgram() {
  std::vector<wchar_t> path(MAX_PATH);
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) {
      std::wstring name(path.data(), length);
      return name.substr(0, name.find_last_of(L"\\/") + 1);
    }
    path.resize(path.size() * 2);
  }
}

// Where Windows itself would look first, then PATH: the folder of the running
// program, then each folder on PATH. ngspice's Windows build comes as
// ngspice_con.exe, the console program whose output can be redirected, and
// ngspice.exe, which writes into a window of its own: the first is preferred.
std::optional<std::wstring> FindProgram(const std::string& program) {
  const std::wstring wide = Wide(program);
  if (wide.find_first_of(L"\\/:") != std::wstring::npos) {
    if (IsFile(wide)) return wide;
    if (IsFile(wide + L".exe")) return wide + L".exe";
    return std::nullopt;
  }
  std::vector<std::wstring> names;
  if (program == "ngspice") names = {L"ngspice_con.exe", L"ngspice.exe"};
  if (wide.find(L'.') == std::wstring::npos)
    names.push_back(wide + L".exe");
  else
    names.push_back(wide);

  std::vector<std::wstring> folders = {FolderOfThisProgram()};
  const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
  if (size > 0) {
    std::wstring path(size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), size));
    std::size_t start = 0;
    while (start <= path.size()) {
      const std::size_t end = std::min(path.find(L';', start), path.size());
      std::wstring folder = path.substr(start, end - start);
      if (folder.size() >= 2 && folder.front() == L'"' && folder.back() == L'"')
        folder = folder.substr(1, folder.size() - 2);
      if (!folder.empty()) {
        if (folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
        folders.push_back(folder);
      }
      start = end + 1;
    }
  }
  for (const std::wstring& folder : folders)
    for (const std::wstring& name : names)
      if (!folder.empty() && IsFile(folder + name)) return folder + name;
  return std::nullopt;
}

class Handle {
 public:
  explicit Handle(HANDLE handle = nullptr) : handle_(handle) {}
  ~Handle() {
    if (handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE) CloseHandle(handle_);
  }
  Handle(const Handle&) = delete;
  Handle& operator=(const Handle&) = delete;
  HANDLE get() const { return handle_; }
  bool ok() const { return handle_ != nullptr && handle_ != INVALID_HANDLE_VALUE; }

 private:
  HANDLE handle_;
};

// Ends every process in the job and waits, a few seconds at most, until none
// is left, so that none still holds a file in the run's folder when it goes.
void EndJob(HANDLE job) {
  TerminateJobObject(job, 1);
  for (int i = 0; i < 1000; ++i) {
    JOBOBJECT_BASIC_ACCOUNTING_INFORMATION accounting{};
    if (!QueryInformationJobObject(job, JobObjectBasicAccountingInformation, &accounting,
                                   sizeof accounting, nullptr) ||
        accounting.ActiveProcesses == 0)
      return;
    Sleep(5);
  }
}

std::wstring RandomName() {
  static std::atomic<std::uint64_t> counter{0};
  std::uint64_t x =
      static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      (static_cast<std::uint64_t>(GetCurrentProcessId()) << 32) ^
      (counter.fetch_add(1) * 0x9E3779B97F4A7C15ull);
  static constexpr wchar_t kDigits[] = L"abcdefghijklmnopqrstuvwxyz0123456789";
  std::wstring name = L"quembrel-ngspice-";
  for (int i = 0; i < 6; ++i) {
    name += kDigits[x % 36];
    x /= 36;
  }
  return name;
}

}  // namespace

RunFolder::RunFolder() {
  std::array<wchar_t, MAX_PATH + 1> temporary{};
  const DWORD length = GetTempPathW(static_cast<DWORD>(temporary.size()), temporary.data());
  if (length == 0 || length > temporary.size()) {
    error_ = SystemText(GetLastError());
    return;
  }
  const std::wstring base(temporary.data(), length);
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::wstring candidate = base + RandomName();
    if (CreateDirectoryW(candidate.c_str(), nullptr)) {
      path_ = fs::path(candidate);
      return;
    }
    if (GetLastError() != ERROR_ALREADY_EXISTS) break;
  }
  error_ = SystemText(GetLastError());
}

ChildEnd RunChild(const NgspiceOptions& options, const fs::path& folder, const fs::path& log,
                  const std::string& circuit_name) {
  ChildEnd end;
  const auto fail = [&end](NgspiceFailure failure, std::string reason) {
    end.failure = failure;
    end.reason = std::move(reason);
    return end;
  };
  const std::optional<std::wstring> program = FindProgram(options.program);
  if (!program)
    return fail(NgspiceFailure::kMissing,
                "ngspice is not installed: the simulation needs it (ngspice_con.exe on PATH or "
                "beside the program)");

  // Only these two handles reach the child, whatever else the caller's
  // other threads have open.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const Handle input(CreateFileW(L"NUL", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                                 OPEN_EXISTING, 0, nullptr));
  const Handle output(CreateFileW(log.c_str(), GENERIC_WRITE, FILE_SHARE_READ, &inherit,
                                  CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!input.ok() || !output.ok())
    return fail(NgspiceFailure::kFailed, "cannot start ngspice: " + SystemText(GetLastError()));
  std::array<HANDLE, 2> inherited = {input.get(), output.get()};
  SIZE_T list_size = 0;
  InitializeProcThreadAttributeList(nullptr, 1, 0, &list_size);
  std::vector<char> list_memory(list_size);
  const auto list = reinterpret_cast<LPPROC_THREAD_ATTRIBUTE_LIST>(list_memory.data());
  if (!InitializeProcThreadAttributeList(list, 1, 0, &list_size))
    return fail(NgspiceFailure::kFailed, "cannot start ngspice: " + SystemText(GetLastError()));
  UpdateProcThreadAttribute(list, 0, PROC_THREAD_ATTRIBUTE_HANDLE_LIST, inherited.data(),
                            sizeof(HANDLE) * inherited.size(), nullptr, nullptr);

  const Handle job(CreateJobObjectW(nullptr, nullptr));
  JOBOBJECT_EXTENDED_LIMIT_INFORMATION limits{};
  limits.BasicLimitInformation.LimitFlags = JOB_OBJECT_LIMIT_KILL_ON_JOB_CLOSE;
  if (!job.ok() || !SetInformationJobObject(job.get(), JobObjectExtendedLimitInformation, &limits,
                                            sizeof limits)) {
    DeleteProcThreadAttributeList(list);
    return fail(NgspiceFailure::kFailed, "cannot start ngspice: " + SystemText(GetLastError()));
  }

  STARTUPINFOEXW startup{};
  startup.StartupInfo.cb = sizeof startup;
  startup.StartupInfo.dwFlags = STARTF_USESTDHANDLES;
  startup.StartupInfo.hStdInput = input.get();
  startup.StartupInfo.hStdOutput = output.get();
  startup.StartupInfo.hStdError = output.get();
  startup.lpAttributeList = list;
  // Paths hold no quotes on Windows, so quoting each is enough.
  std::wstring command = L"\"" + *program + L"\" -b \"" + Wide(circuit_name) + L"\"";
  PROCESS_INFORMATION process{};
  // Suspended until it is in the job, so that nothing it starts escapes.
  const BOOL started = CreateProcessW(program->c_str(), command.data(), nullptr, nullptr, TRUE,
                                      CREATE_SUSPENDED | CREATE_NO_WINDOW |
                                          EXTENDED_STARTUPINFO_PRESENT | CREATE_UNICODE_ENVIRONMENT,
                                      nullptr, folder.c_str(), &startup.StartupInfo, &process);
  const DWORD start_error = GetLastError();
  DeleteProcThreadAttributeList(list);
  if (!started)
    return fail(NgspiceFailure::kFailed, "cannot start ngspice: " + SystemText(start_error));
  const Handle process_handle(process.hProcess), thread(process.hThread);
  if (!AssignProcessToJobObject(job.get(), process_handle.get())) {
    const DWORD error = GetLastError();
    TerminateProcess(process_handle.get(), 1);
    WaitForSingleObject(process_handle.get(), INFINITE);
    return fail(NgspiceFailure::kFailed, "cannot start ngspice: " + SystemText(error));
  }
  ResumeThread(thread.get());

  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::duration<double>(options.time_limit_seconds);
  for (;;) {
    if (WaitForSingleObject(process_handle.get(), 5) != WAIT_TIMEOUT) break;
    const bool cancelled = options.cancel != nullptr && options.cancel->load();
    if (cancelled || std::chrono::steady_clock::now() > deadline) {
      EndJob(job.get());
      if (cancelled) return fail(NgspiceFailure::kCancelled, "the simulation was cancelled");
      return fail(NgspiceFailure::kTimedOut,
                  "ngspice did not finish within " +
                      std::to_string(static_cast<int>(options.time_limit_seconds)) + " s");
    }
  }
  DWORD code = 1;
  GetExitCodeProcess(process_handle.get(), &code);
  // What ngspice left running would hold the log open.
  EndJob(job.get());
  // An exception that nobody caught ends a process with its NTSTATUS code.
  if (code >= 0xC0000000u) {
    std::array<char, 16> hex{};
    std::snprintf(hex.data(), hex.size(), "0x%08lX", static_cast<unsigned long>(code));
    end.abnormal_end = std::string("ngspice ended on exception ") + hex.data();
  }
  end.exit_ok = code == 0;
  return end;
}

}  // namespace quembrel::design::ngspice_process
