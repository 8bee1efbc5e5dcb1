// The pipes and the process through the Windows calls: only the tool's own
// ends are inherited, so that closing ours is the end of its input.
#include <windows.h>

#include <array>
#include <chrono>

#include "tool_conversation.h"

namespace {

HANDLE AsHandle(std::intptr_t value) { return reinterpret_cast<HANDLE>(value); }
std::intptr_t AsValue(HANDLE handle) { return reinterpret_cast<std::intptr_t>(handle); }

// Widens byte by byte, which is right for ASCII alone: a two-byte UTF-8 character would come out
// as two units.
std::wstring Wide(const std::string& text) { return std::wstring(text.begin(), text.end()); }

}  // namespace

ToolConversation::ToolConversation(std::vector<std::string> options) {
  // Both ends of each pipe are created inheritable, because CreatePipe takes one setting for the
  // pair; our two ends lose the flag below, before the process is created.
  SECURITY_ATTRIBUTES inherit{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
  HANDLE tool_input = nullptr, ours_to_tool = nullptr, ours_from_tool = nullptr,
         tool_output = nullptr;
  if (!CreatePipe(&tool_input, &ours_to_tool, &inherit, 0)) return;
  if (!CreatePipe(&ours_from_tool, &tool_output, &inherit, 0)) {
    CloseHandle(tool_input);
    CloseHandle(ours_to_tool);
    return;
  }
  SetHandleInformation(ours_to_tool, HANDLE_FLAG_INHERIT, 0);
  SetHandleInformation(ours_from_tool, HANDLE_FLAG_INHERIT, 0);
  to_tool_ = AsValue(ours_to_tool);
  from_tool_ = AsValue(ours_from_tool);

  // The options are ASCII.
  const std::wstring program = Wide(QUEMBREL_CALC_PATH);
  // The quoted program path comes first because the child takes the first token as its argv[0];
  // with the option --si the line ends in --batch "--si".
  std::wstring command = L"\"" + program + L"\" --batch";
  for (const std::string& option : options) command += L" \"" + Wide(option) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = tool_input;
  startup.hStdOutput = tool_output;
  startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
  PROCESS_INFORMATION process{};
  started_ = CreateProcessW(program.c_str(), command.data(), nullptr, nullptr, TRUE, 0, nullptr,
                            nullptr, &startup, &process) != 0;
  // Our copies of the tool's ends are closed whether or not it started. With tool_output still
  // open here, the pipe would never break and Answer could not report "<closed>".
  CloseHandle(tool_input);
  CloseHandle(tool_output);
  if (started_) {
    CloseHandle(process.hThread);
    process_ = AsValue(process.hProcess);
  }
}

ToolConversation::~ToolConversation() {
  if (to_tool_ != -1) CloseHandle(AsHandle(to_tool_));
  if (from_tool_ != -1) CloseHandle(AsHandle(from_tool_));
  if (process_ != -1) {
    // TerminateProcess only requests the end, so the wait makes sure the tool is gone before the
    // handle is closed.
    TerminateProcess(AsHandle(process_), 1);
    WaitForSingleObject(AsHandle(process_), INFINITE);
    CloseHandle(AsHandle(process_));
  }
}

bool ToolConversation::Say(const std::string& text) {
  DWORD written = 0;
  return WriteFile(AsHandle(to_tool_), text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) &&
         written == text.size();
}

std::string ToolConversation::Answer() {
  // An anonymous pipe cannot be waited on: look, and sleep a little between looks.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (pending_.find('\n') == std::string::npos) {
    DWORD available = 0;
    // The peek fails only once the tool's end is closed and the pipe is drained, so lines written
    // just before an exit are still returned.
    if (!PeekNamedPipe(AsHandle(from_tool_), nullptr, 0, nullptr, &available, nullptr))
      return pending_ + "<closed>";
    if (available == 0) {
      // The deadline is tested only when the pipe is empty, so bytes already there are taken even
      // after it has passed.
      if (std::chrono::steady_clock::now() > deadline) return pending_ + "<no answer>";
      Sleep(2);
      continue;
    }
    std::array<char, 256> buffer{};
    DWORD count = 0;
    // This does not block, as bytes are known to be waiting; 600 of them take three turns of 256,
    // 256 and 88.
    if (!ReadFile(AsHandle(from_tool_), buffer.data(), static_cast<DWORD>(buffer.size()), &count,
                  nullptr) ||
        count == 0)
      return pending_ + "<closed>";
    pending_.append(buffer.data(), count);
  }
  return NextLine();
}

int ToolConversation::EndOfInput() {
  CloseHandle(AsHandle(to_tool_));
  to_tool_ = -1;
  if (WaitForSingleObject(AsHandle(process_), INFINITE) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  GetExitCodeProcess(AsHandle(process_), &code);
  CloseHandle(AsHandle(process_));
  process_ = -1;
  // An unhandled exception leaves its NTSTATUS as the exit code: 0xC0000005, an access violation,
  // gives -1, while an ordinary 2 stays 2.
  return code >= 0xC0000000u ? -1 : static_cast<int>(code);
}
