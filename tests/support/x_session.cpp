/*
 * Runs an X server of its own, starts programs on it and observes their windows through one xcb
 * connection. The constructor finds a display, connects and selects map events on the root window,
 * so programs launched later cannot map a top-level window unnoticed. Launch then starts a
 * program, WaitForMap takes map events off the queue, RequestClose asks a window to close, and
 * WaitForExit collects the process. The methods that talk to the server need Ok() to be true, as
 * they use the connection without checking it. The destructor ends the server but not the launched
 * programs, which are left to WaitForExit.
 */
#include "x_session.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>

namespace quembrel::testing {
namespace {

using Clock = std::chrono::steady_clock;

// A socket file left behind by a dead server also counts as taken; that number is just skipped.
bool SocketExists(int display) {
  char path[64];
  std::snprintf(path, sizeof path, "/tmp/.X11-unix/X%d", display);
  struct stat info {};
  return stat(path, &info) == 0;
}

template <class T>
struct FreeDeleter {
  void operator()(T* p) const { std::free(p); }
};
template <class T>
using XcbReply = std::unique_ptr<T, FreeDeleter<T>>;

}  // namespace

XSession::XSession(const std::string& screen) {
  // Starts from the pid so that test processes running side by side tend to try different numbers:
  // pid 12345 gives 90 + 45 = 135, then 142, 149 and so on up to 394. A number is given up when
  // its server exits early or no connection succeeds within 10 seconds.
  for (int display = 90 + static_cast<int>(getpid() % 100); display < 400; display += 7) {
    if (SocketExists(display)) continue;
    char name[16];
    std::snprintf(name, sizeof name, ":%d", display);
    display_ = name;
    server_ = fork();
    if (server_ == 0) {
      const int null = ::open("/dev/null", O_WRONLY);
      if (null >= 0) {
        dup2(null, 1);
        dup2(null, 2);
      }
      execlp("Xvfb", "Xvfb", display_.c_str(), "-screen", "0", screen.c_str(), "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      // Reached only when execlp fails. _exit skips the exit handlers and buffered output copied
      // from the test process, and the parent's waitpid sees an ordinary early exit.
      _exit(127);
    }
    if (server_ < 0) return;
    const auto deadline = Clock::now() + std::chrono::seconds(10);
    while (Clock::now() < deadline) {
      int status = 0;
      if (waitpid(server_, &status, WNOHANG) == server_) {
        server_ = -1;  // it failed (display taken, or no Xvfb): try the next
        break;
      }
      if (SocketExists(display)) {
        xcb_connection_t* c = xcb_connect(display_.c_str(), nullptr);
        if (c != nullptr && xcb_connection_has_error(c) == 0) {
          connection_ = c;
          break;
        }
        // A failed connection is still an object that has to be released; the next try follows
        // after 20 ms.
        if (c != nullptr) xcb_disconnect(c);
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (connection_ != nullptr) break;
    // The server is alive but could not be reached in time. It is reaped, and server_ goes back to
    // -1 so that the destructor does not signal a pid that may by then belong to another process.
    if (server_ > 0) {
      kill(server_, SIGTERM);
      waitpid(server_, nullptr, 0);
      server_ = -1;
    }
  }
  if (connection_ == nullptr) return;
  root_ = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data->root;
  // On the root window this mask reports the mapping of its direct children, which is where
  // top-level windows sit when no window manager puts them into frames.
  const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
  xcb_change_window_attributes(connection_, root_, XCB_CW_EVENT_MASK, &mask);
  xcb_flush(connection_);
}

XSession::~XSession() {
  // Disconnects while the server still runs, then ends the server and waits for it so that no
  // zombie stays behind.
  if (connection_ != nullptr) xcb_disconnect(connection_);
  if (server_ > 0) {
    kill(server_, SIGTERM);
    waitpid(server_, nullptr, 0);
  }
}

pid_t XSession::Launch(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::string>& environment) {
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("DISPLAY", display_.c_str(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    for (const std::string& entry : environment) {
      // Split at the first equals sign, so "A=b=c" sets A to "b=c"; an entry without one is
      // ignored. These come after DISPLAY and QT_QPA_PLATFORM and can therefore override both.
      const std::size_t equals = entry.find('=');
      if (equals != std::string::npos)
        setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
    }
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    // execv does not search PATH, so program must be a path. If it fails, the caller still gets a
    // valid pid, and WaitForExit reports exit code 127.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  return pid;
}

void XSession::SetResources(const std::string& resources) {
  if (resources.empty()) {
    // Empty text removes the property altogether instead of leaving an empty one.
    xcb_delete_property(connection_, root_, Atom("RESOURCE_MANAGER"));
  } else {
    xcb_change_property(connection_, XCB_PROP_MODE_REPLACE, root_, Atom("RESOURCE_MANAGER"),
                        XCB_ATOM_STRING, 8, static_cast<uint32_t>(resources.size()),
                        resources.data());
  }
  xcb_flush(connection_);
}

unsigned int XSession::Atom(const char* name) {
  // Waits for the server's answer. The 0 for only_if_exists makes the server create an unknown
  // name, so XCB_ATOM_NONE means that the request failed.
  XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
      connection_, xcb_intern_atom(connection_, 0, static_cast<uint16_t>(std::strlen(name)), name),
      nullptr));
  return reply ? reply->atom : static_cast<unsigned int>(XCB_ATOM_NONE);
}

std::string XSession::Title(unsigned int window) {
  // The length is counted in four-byte units, so at most 4096 bytes of a title are read. A missing
  // or empty _NET_WM_NAME leads on to WM_NAME.
  for (const xcb_atom_t property :
       {static_cast<xcb_atom_t>(Atom("_NET_WM_NAME")), static_cast<xcb_atom_t>(XCB_ATOM_WM_NAME)}) {
    XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection_,
        xcb_get_property(connection_, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024),
        nullptr));
    if (reply && xcb_get_property_value_length(reply.get()) > 0) {
      return std::string(static_cast<const char*>(xcb_get_property_value(reply.get())),
                         static_cast<std::size_t>(xcb_get_property_value_length(reply.get())));
    }
  }
  return {};
}

std::optional<MappedWindow> XSession::WaitForMap(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      std::unique_ptr<xcb_generic_event_t, FreeDeleter<xcb_generic_event_t>> owned(event);
      // The top bit only marks events sent by a client through SendEvent, so it is masked off
      // before comparing. Other events are dropped here for good.
      if ((event->response_type & 0x7F) != XCB_MAP_NOTIFY) continue;
      const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
      if (map->override_redirect) continue;
      MappedWindow window;
      window.id = map->window;
      window.title = Title(map->window);
      XcbReply<xcb_get_geometry_reply_t> geometry(
          xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, map->window), nullptr));
      XcbReply<xcb_translate_coordinates_reply_t> origin(xcb_translate_coordinates_reply(
          connection_, xcb_translate_coordinates(connection_, map->window, root_, 0, 0), nullptr));
      // A window destroyed in the meantime gives no reply, and its fields then stay 0.
      if (geometry) {
        window.width = geometry->width;
        window.height = geometry->height;
      }
      if (origin) {
        window.x = origin->dst_x;
        window.y = origin->dst_y;
      }
      XcbReply<xcb_get_property_reply_t> icon(
          xcb_get_property_reply(connection_,
                                 xcb_get_property(connection_, 0, map->window, Atom("_NET_WM_ICON"),
                                                  XCB_ATOM_CARDINAL, 0, 2),
                                 nullptr));
      // Two 32-bit values were requested, the width and height that precede the pixels; fewer than
      // 8 bytes means there is no usable icon.
      if (icon && xcb_get_property_value_length(icon.get()) >= 8) {
        const auto* size = static_cast<const uint32_t*>(xcb_get_property_value(icon.get()));
        window.icon_width = static_cast<int>(size[0]);
        window.icon_height = static_cast<int>(size[1]);
      }
      return window;
    }
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    // Tested after the queue has been emptied, so even a zero timeout returns a map event that has
    // already arrived.
    if (left.count() <= 0 || xcb_connection_has_error(connection_)) return std::nullopt;
    pollfd fd{xcb_get_file_descriptor(connection_), POLLIN, 0};
    // Sleeps until the server sends something, but at most 50 ms: with 120 ms left it waits 50,
    // then looks at the queue, the deadline and the connection again.
    poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 50)));
  }
}

void XSession::RequestClose(unsigned int window) {
  xcb_client_message_event_t message{};
  message.response_type = XCB_CLIENT_MESSAGE;
  message.format = 32;
  message.window = window;
  message.type = Atom("WM_PROTOCOLS");
  message.data.data32[0] = Atom("WM_DELETE_WINDOW");
  message.data.data32[1] = XCB_CURRENT_TIME;
  // With an empty event mask the server delivers the message to the client that created the
  // window, whatever events that client selected.
  xcb_send_event(connection_, 0, window, XCB_EVENT_MASK_NO_EVENT,
                 reinterpret_cast<const char*>(&message));
  xcb_flush(connection_);
}

std::optional<ProcessEnd> XSession::WaitForExit(pid_t pid, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    int status = 0;
    rusage usage{};
    // Works only for a child of this process, and collecting it uses up the pid, so a process can
    // be waited for successfully just once. The check precedes the deadline, so a zero timeout
    // still finds a process that has ended.
    const pid_t done = wait4(pid, &status, WNOHANG, &usage);
    if (done == pid) {
      ProcessEnd end;
      end.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      end.peak_rss_kib = usage.ru_maxrss;
      return end;
    }
    if (Clock::now() >= deadline) {
      kill(pid, SIGKILL);
      // Blocks only briefly, as SIGKILL cannot be caught, and keeps the killed process from
      // staying a zombie.
      waitpid(pid, nullptr, 0);
      return std::nullopt;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

}  // namespace quembrel::testing
