// quembrel-calc --batch behind two pipes, for a test that talks to it as a
// program would: one line written, its answer awaited, then the next.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ToolConversation {
 public:
  // Starts quembrel-calc --batch with the options given; Started() says
  // whether it did.
  explicit ToolConversation(std::vector<std::string> options);
  // Ends the tool, by its process id, if it still runs.
  ~ToolConversation();
  ToolConversation(const ToolConversation&) = delete;
  ToolConversation& operator=(const ToolConversation&) = delete;

  bool Started() const { return started_; }
  // Writes the text whole; false when it could not.
  bool Say(const std::string& text);
  // The next line the tool wrote, waiting up to 20 s for it: far longer
  // than the tool needs, short enough that a tool that holds its answer back
  // fails. "<no answer>" or "<closed>" ends what came when it did not.
  std::string Answer();
  // Closes the tool's input and returns its exit status (-1 when it did not
  // exit by itself).
  int EndOfInput();

 private:
  // File descriptors or handles, by system.
  std::intptr_t to_tool_ = -1;
  std::intptr_t from_tool_ = -1;
  std::intptr_t process_ = -1;
  bool started_ = false;
  std::string pending_;  // read, but past the line Answer returned

  // The first line of pending_, taken from it.
  std::string NextLine() {
    const std::size_t end = pending_.find('\n') + 1;
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end);
    return line;
  }
};
