/*
 * The constructor starts the tool between two pipes; Say writes into one and Answer reads the
 * other until pending_ holds a whole line, so one read may bring several answers and later calls
 * take them without touching the pipe. A member at -1 means nothing is held there: EndOfInput
 * resets the input end and the process once it is done with them, and the destructor closes, kills
 * and reaps only what remains. Callers check Started() before the first Say, and say nothing after
 * EndOfInput.
 */
#include "tool_conversation.h"

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>

extern char** environ;

ToolConversation::ToolConversation(std::vector<std::string> options) {
  std::array<int, 2> to_tool{-1, -1}, from_tool{-1, -1};
  if (pipe(to_tool.data()) != 0 || pipe(from_tool.data()) != 0) return;
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, to_tool[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, from_tool[1], STDOUT_FILENO);
  // The child drops its copies of the pipe ends after the dup2 steps; if it kept to_tool[1], it
  // would itself hold its input open and never read its end.
  for (const int fd : {to_tool[0], to_tool[1], from_tool[0], from_tool[1]})
    posix_spawn_file_actions_addclose(&actions, fd);
  char program[] = QUEMBREL_CALC_PATH;
  options.insert(options.begin(), "--batch");
  std::vector<char*> argv = {program};
  for (std::string& option : options) argv.push_back(option.data());
  argv.push_back(nullptr);
  pid_t pid = -1;
  started_ = posix_spawn(&pid, program, &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  // The parent's copy of the tool's output end must go too, or Answer would wait out its poll
  // instead of seeing the pipe close.
  close(to_tool[0]);
  close(from_tool[1]);
  to_tool_ = to_tool[1];
  from_tool_ = from_tool[0];
  process_ = started_ ? pid : -1;
}

ToolConversation::~ToolConversation() {
  if (to_tool_ >= 0) close(static_cast<int>(to_tool_));
  if (from_tool_ >= 0) close(static_cast<int>(from_tool_));
  if (process_ > 0) {
    kill(static_cast<pid_t>(process_), SIGKILL);
    waitpid(static_cast<pid_t>(process_), nullptr, 0);
  }
}

bool ToolConversation::Say(const std::string& text) {
  return write(static_cast<int>(to_tool_), text.data(), text.size()) ==
         static_cast<ssize_t>(text.size());
}

std::string ToolConversation::Answer() {
  while (pending_.find('\n') == std::string::npos) {
    pollfd entry{static_cast<int>(from_tool_), POLLIN, 0};
    if (poll(&entry, 1, 20'000) <= 0) return pending_ + "<no answer>";
    std::array<char, 256> buffer{};
    const ssize_t count = read(static_cast<int>(from_tool_), buffer.data(), buffer.size());
    if (count <= 0) return pending_ + "<closed>";
    pending_.append(buffer.data(), static_cast<std::size_t>(count));
  }
  return NextLine();
}

int ToolConversation::EndOfInput() {
  close(static_cast<int>(to_tool_));
  to_tool_ = -1;
  int status = 0;
  if (waitpid(static_cast<pid_t>(process_), &status, 0) != process_) return -1;
  process_ = -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
