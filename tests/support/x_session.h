// A private X server (Xvfb) and a watcher on it, for starting the real
// program as a user would and seeing its windows: when one is mapped, its
// title and geometry, and asking it to close as a window manager does.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

struct xcb_connection_t;

namespace quembrel::testing {

struct MappedWindow {
  unsigned int id = 0;
  std::string title;  // _NET_WM_NAME, else WM_NAME
  int x = 0, y = 0;   // position on the root window
  int width = 0, height = 0;
  int icon_width = 0, icon_height = 0;  // the first image of _NET_WM_ICON, if any
};

struct ProcessEnd {
  int exit_code = -1;     // -1 when killed by a signal
  long peak_rss_kib = 0;  // ru_maxrss of the process
};

class XSession {
 public:
  // Starts Xvfb on a free display with one screen of the given size
  // ("WIDTHxHEIGHTxDEPTH"); Ok() is false when it cannot.
  explicit XSession(const std::string& screen = "1280x1024x24");
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  bool Ok() const { return connection_ != nullptr; }
  const std::string& Display() const { return display_; }

  // Starts a program on this display with the given arguments and extra
  // environment ("NAME=value"); returns its pid.
  pid_t Launch(const std::string& program, const std::vector<std::string>& args,
               const std::vector<std::string>& environment = {});
  // Sets the root window's X resources (RESOURCE_MANAGER), as xrdb does:
  // "Xft.dpi:\t192\n" is what a desktop at 200 % sets.
  void SetResources(const std::string& resources);
  // Waits for the next top-level window to be mapped (override-redirect ones,
  // such as hints, do not count).
  std::optional<MappedWindow> WaitForMap(std::chrono::milliseconds timeout);
  // Sends WM_DELETE_WINDOW, as a window manager's close does.
  void RequestClose(unsigned int window);
  // Waits for the process to end; nullopt after the timeout (it is then killed).
  std::optional<ProcessEnd> WaitForExit(pid_t pid, std::chrono::milliseconds timeout);

 private:
  unsigned int Atom(const char* name);
  std::string Title(unsigned int window);

  pid_t server_ = -1;
  std::string display_;
  xcb_connection_t* connection_ = nullptr;
  unsigned int root_ = 0;
};

}  // namespace quembrel::testing
