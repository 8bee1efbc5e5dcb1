// The Windows runner: CreateProcessW with the three files as the child's
// standard handles, and the caller's environment with PATH replaced when
// asked. The locale is not the environment's on Windows but the user's, the
// same for the child as for the test (ctest starts wine with LC_ALL=C, from
// which wine sets it), so ToolRun::locale has no say here.
#include <windows.h>

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include <gtest/gtest.h>

#include "tool_runner.h"

namespace {

std::wstring Wide(const std::string& utf8) {
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<std::size_t>(size > 0 ? size : 0), L'\0');
  if (size > 0)
    MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

// One argument as the C run-time's command-line parser reads it back:
// quoted, with backslashes doubled only before a quote.
std::wstring Quoted(const std::wstring& argument) {
  std::wstring quoted = L"\"";
  std::size_t backslashes = 0;
  for (const wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    if (c == L'"') backslashes = 2 * backslashes + 1;
    quoted.append(backslashes, L'\\');
    backslashes = 0;
    quoted += c;
  }
  quoted.append(2 * backslashes, L'\\');
  return quoted + L"\"";
}

// The caller's environment block, with the given variables replaced.
std::wstring Environment(const std::map<std::wstring, std::wstring>& replaced) {
  std::map<std::wstring, std::wstring> variables;
  wchar_t* block = GetEnvironmentStringsW();
  for (const wchar_t* entry = block; *entry != L'\0'; entry += wcslen(entry) + 1) {
    const std::wstring text = entry;
    const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\..." names start with '='
    if (equals == std::wstring::npos) continue;
    variables[text.substr(0, equals)] = text.substr(equals + 1);
  }
  FreeEnvironmentStringsW(block);
  for (const auto& [name, value] : replaced) {
    for (auto it = variables.begin(); it != variables.end();)
      it = _wcsicmp(it->first.c_str(), name.c_str()) == 0 ? variables.erase(it) : std::next(it);
    variables[name] = value;
  }
  std::wstring environment;
  for (const auto& [name, value] : variables) environment += name + L"=" + value + L'\0';
  return environment + L'\0';
}

class TempFile {
 public:
  TempFile() {
    static int counter = 0;
    path_ = testing::TempDir() + "quembrel-calc-test-" + std::to_string(GetCurrentProcessId()) +
            "-" + std::to_string(counter++);
    std::ofstream(path_, std::ios::binary);
  }
  ~TempFile() { DeleteFileW(Wide(path_).c_str()); }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;

  const std::string& path() const { return path_; }
  void Write(const std::string& text) const { std::ofstream(path_, std::ios::binary) << text; }
  std::string Read() const {
    std::ifstream file(path_, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
};

HANDLE Open(const std::string& path, bool write) {
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  const HANDLE file = CreateFileW(Wide(path).c_str(), write ? GENERIC_WRITE : GENERIC_READ,
                                  FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &inherit,
                                  write ? TRUNCATE_EXISTING : OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) throw std::runtime_error("cannot open " + path);
  return file;
}

}  // namespace

ToolResult RunTool(const ToolRun& run) {
  TempFile in, out, err;
  in.Write(run.input);
  const HANDLE input = Open(run.stdin_path.empty() ? in.path() : run.stdin_path, false);
  const HANDLE output = Open(run.stdout_path.empty() ? out.path() : run.stdout_path, true);
  const HANDLE error = Open(err.path(), true);

  const std::wstring program = Wide(QUEMBREL_CALC_PATH);
  std::wstring command = Quoted(program);
  for (const std::string& argument : run.arguments) command += L" " + Quoted(Wide(argument));
  std::map<std::wstring, std::wstring> replaced;
  if (!run.path.empty()) replaced[L"PATH"] = Wide(run.path);
  std::wstring environment = Environment(replaced);

  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = input;
  startup.hStdOutput = output;
  startup.hStdError = error;
  PROCESS_INFORMATION process{};
  const BOOL started =
      CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE,
                     CREATE_UNICODE_ENVIRONMENT, environment.data(), nullptr, &startup, &process);
  CloseHandle(input);
  CloseHandle(output);
  CloseHandle(error);
  if (!started) throw std::runtime_error("cannot start " + std::string(QUEMBREL_CALC_PATH));
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  GetExitCodeProcess(process.hProcess, &code);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);

  ToolResult result;
  result.out = run.stdout_path.empty() ? out.Read() : "";
  result.err = err.Read();
  // An exception nobody caught ends the process with its NTSTATUS code.
  result.exit_code = code >= 0xC0000000u ? -1 : static_cast<int>(code);
  return result;
}
