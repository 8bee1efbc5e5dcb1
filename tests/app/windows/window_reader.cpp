// Reads the Quembrel window the way a test on Windows would: its controls'
// classes, control IDs, bounds, texts and accessible names, the focus, and
// the message box it shows. Prints one line a control, fields split by tabs.
//
//   window_reader dump CLASS TITLE   waits (30 s) for the visible window,
//                                       then: "form\tDPI\tCLIENT_W\tCLIENT_H\tX\tY"
//                                       (the client area's screen origin),
//                                       "focus\tID", and per child in z-order
//                                       "control\tID\tCLASS\tX\tY\tW\tH\tNAME\tTEXT\tDESCRIPTION"
//                                       (NAME and DESCRIPTION: MSAA's, "-" for none)
//   window_reader box TITLE          waits (30 s) for a message box so
//                                       titled: "box\tTITLE\tTEXT\tBUTTONS\tICON"
//                                       (ICON: "error", "question", "warning",
//                                       "information", another "icon" or "none")
//   window_reader clip TEXT          puts TEXT on the clipboard as Unicode
//                                       text, each "\n" in it a line break (CR LF)
//   window_reader menu CLASS TITLE shown|gone
//                                       waits (5 s) until a popup menu of that
//                                       window's process shows, or none does:
//                                       "menu\tX\tY\tW\tH" for the one shown
//   window_reader exe PROGRAM        the program's resources:
//                                       "exe\tFILE_VERSION\tPRODUCT\tICONS"
//   window_reader hint CLASS TITLE   waits (30 s) for a hint of that
//                                       window's process: "hint\tX\tY\tTEXT"
//
// Exit status 0, or 1 when nothing appeared in time.
#include <windows.h>

#include <commctrl.h>
#include <oleacc.h>
#include <shellapi.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

std::string Utf8(const std::wstring& wide) {
  if (wide.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), utf8.data(), size,
                      nullptr, nullptr);
  return utf8;
}

std::wstring Wide(const char* utf8) {
  const int size = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8, -1, wide.data(), size);
  wide.resize(wide.size() - 1);
  return wide;
}

std::wstring TextOf(HWND window) {
  // WM_GETTEXT works across processes, where GetWindowText does not for
  // edits; with a timeout, so that a hung window fails the test, not stalls it.
  DWORD_PTR length = 0;
  if (!SendMessageTimeoutW(window, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 5000, &length))
    return L"(no answer)";
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  DWORD_PTR got = 0;
  SendMessageTimeoutW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()),
                      SMTO_ABORTIFHUNG, 5000, &got);
  text.resize(static_cast<std::size_t>(got));
  return text;
}

std::wstring ClassOf(HWND window) {
  wchar_t name[256] = {};
  GetClassNameW(window, name, 256);
  return name;
}

struct Accessible {
  std::wstring name = L"-";
  std::wstring description = L"-";
};

Accessible AccessibleOf(HWND window) {
  Accessible result;
  IAccessible* accessible = nullptr;
  if (FAILED(AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), IID_IAccessible,
                                        reinterpret_cast<void**>(&accessible))) ||
      accessible == nullptr)
    return result;
  VARIANT self;
  VariantInit(&self);
  self.vt = VT_I4;
  self.lVal = CHILDID_SELF;
  BSTR text = nullptr;
  if (SUCCEEDED(accessible->get_accName(self, &text)) && text != nullptr) {
    result.name = text;
    SysFreeString(text);
  }
  text = nullptr;
  if (accessible->get_accDescription(self, &text) == S_OK && text != nullptr) {
    result.description = text;
    SysFreeString(text);
  }
  accessible->Release();
  return result;
}

template <class Find>
HWND WaitFor(Find find) {
  for (int i = 0; i < 300; ++i) {
    if (HWND found = find(); found != nullptr && IsWindowVisible(found)) return found;
    Sleep(100);
  }
  return nullptr;
}

BOOL CALLBACK PrintChild(HWND child, LPARAM parent) {
  if (GetParent(child) != reinterpret_cast<HWND>(parent)) return TRUE;
  RECT r;
  GetWindowRect(child, &r);
  MapWindowPoints(nullptr, reinterpret_cast<HWND>(parent), reinterpret_cast<POINT*>(&r), 2);
  const Accessible accessible = AccessibleOf(child);
  std::printf("control\t%d\t%s\t%ld\t%ld\t%ld\t%ld\t%s\t%s\t%s\n", GetDlgCtrlID(child),
              Utf8(ClassOf(child)).c_str(), r.left, r.top, r.right - r.left, r.bottom - r.top,
              Utf8(accessible.name).c_str(), Utf8(TextOf(child)).c_str(),
              Utf8(accessible.description).c_str());
  return TRUE;
}

int Dump(const std::wstring& class_name, const std::wstring& title) {
  HWND form = WaitFor([&] { return FindWindowW(class_name.c_str(), title.c_str()); });
  if (form == nullptr) return 1;
  HDC dc = GetDC(nullptr);
  const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  RECT client;
  GetClientRect(form, &client);
  POINT origin{0, 0};
  ClientToScreen(form, &origin);
  std::printf("form\t%d\t%ld\t%ld\t%ld\t%ld\n", dpi, client.right, client.bottom, origin.x,
              origin.y);
  GUITHREADINFO info{};
  info.cbSize = sizeof info;
  GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info);
  std::printf("focus\t%d\n", info.hwndFocus != nullptr ? GetDlgCtrlID(info.hwndFocus) : 0);
  EnumChildWindows(form, PrintChild, reinterpret_cast<LPARAM>(form));
  return 0;
}

struct BoxParts {
  std::wstring buttons;
  HWND icon = nullptr;
};

BOOL CALLBACK CollectPart(HWND child, LPARAM parts) {
  auto& found = *reinterpret_cast<BoxParts*>(parts);
  const std::wstring class_name = ClassOf(child);
  if (class_name == L"Button") {
    if (!found.buttons.empty()) found.buttons += L",";
    found.buttons += TextOf(child);
  } else if (class_name == L"Static" &&
             (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
    found.icon = child;
  }
  return TRUE;
}

// The pixels of w x h 32-bit top-down DIB rows drawn by draw into a memory DC.
template <class Draw>
std::vector<DWORD> Pixels(int w, int h, Draw draw) {
  HDC screen = GetDC(nullptr);
  HDC memory = CreateCompatibleDC(screen);
  HBITMAP bitmap = CreateCompatibleBitmap(screen, w, h);
  HGDIOBJ old = SelectObject(memory, bitmap);
  draw(memory, screen);
  SelectObject(memory, old);
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), w, -h, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  std::vector<DWORD> pixels(static_cast<std::size_t>(w) * h);
  GetDIBits(memory, bitmap, 0, h, pixels.data(), &info, DIB_RGB_COLORS);
  DeleteObject(bitmap);
  DeleteDC(memory);
  ReleaseDC(nullptr, screen);
  return pixels;
}

// Which of the system's four box icons the icon static shows: "error",
// "question", "warning" or "information", else "icon" (or "none" without
// one). Windows shares the system's icons among processes, so the handle
// would tell; wine loads a copy in each process, so the static's pixels on
// the screen are matched against each icon drawn here on the same
// background (an icon's corners show the background).
std::wstring IconOf(HWND icon_static) {
  if (icon_static == nullptr) return L"none";
  RECT r;
  GetWindowRect(icon_static, &r);
  const int w = r.right - r.left;
  const int h = r.bottom - r.top;
  if (w <= 0 || h <= 0) return L"icon";
  const struct {
    int id;
    const wchar_t* name;
  } candidates[] = {
      {32513, L"error"}, {32514, L"question"}, {32515, L"warning"}, {32516, L"information"}};
  // The box may still be painting when it is first seen.
  for (int attempt = 0; attempt < 20; ++attempt) {
    const std::vector<DWORD> shown = Pixels(w, h, [&](HDC memory, HDC screen) {
      BitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
    });
    const DWORD background = shown.front() & 0xFFFFFF;
    for (const auto& candidate : candidates) {
      HICON icon = LoadIconW(nullptr, MAKEINTRESOURCEW(candidate.id));
      const std::vector<DWORD> drawn = Pixels(w, h, [&](HDC memory, HDC) {
        HBRUSH brush = CreateSolidBrush(
            RGB(GetBValue(background), GetGValue(background), GetRValue(background)));
        RECT all{0, 0, w, h};
        FillRect(memory, &all, brush);
        DeleteObject(brush);
        DrawIconEx(memory, 0, 0, icon, 0, 0, 0, nullptr, DI_NORMAL);
      });
      std::size_t same = 0;
      for (std::size_t i = 0; i < shown.size(); ++i)
        same += (shown[i] & 0xFFFFFF) == (drawn[i] & 0xFFFFFF);
      if (same == shown.size()) return candidate.name;
    }
    Sleep(100);
  }
  return L"icon";
}

int Box(const std::wstring& title) {
  HWND box = WaitFor([&] { return FindWindowW(L"#32770", title.c_str()); });
  if (box == nullptr) return 1;
  // A message box's text is the static of control ID 0xFFFF.
  HWND text = GetDlgItem(box, 0xFFFF);
  BoxParts parts;
  EnumChildWindows(box, CollectPart, reinterpret_cast<LPARAM>(&parts));
  std::printf("box\t%s\t%s\t%s\t%s\n", Utf8(TextOf(box)).c_str(),
              text != nullptr ? Utf8(TextOf(text)).c_str() : "", Utf8(parts.buttons).c_str(),
              Utf8(IconOf(parts.icon)).c_str());
  return 0;
}

int Clip(const std::wstring& escaped) {
  std::wstring text;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    if (escaped[i] == L'\\' && i + 1 < escaped.size() && escaped[i + 1] == L'n') {
      text += L"\r\n";
      ++i;
    } else {
      text += escaped[i];
    }
  }
  const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  if (memory == nullptr) return 1;
  std::memcpy(GlobalLock(memory), text.c_str(), bytes);
  GlobalUnlock(memory);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(memory);
    return 1;
  }
  EmptyClipboard();
  // The clipboard owns the memory once it has taken it, and keeps it after
  // this program ends.
  const bool taken = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(memory);
  return taken ? 0 : 1;
}

}  // namespace

struct HintSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindHint(HWND window, LPARAM search) {
  auto& s = *reinterpret_cast<HintSearch*>(search);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == s.process && ClassOf(window) == TOOLTIPS_CLASSW && IsWindowVisible(window)) {
    s.found = window;
    return FALSE;
  }
  return TRUE;
}

int Hint(const std::wstring& class_name, const std::wstring& title) {
  HWND form = FindWindowW(class_name.c_str(), title.c_str());
  if (form == nullptr) return 1;
  HintSearch search{0, nullptr};
  GetWindowThreadProcessId(form, &search.process);
  HWND hint = WaitFor([&] {
    search.found = nullptr;
    EnumWindows(FindHint, reinterpret_cast<LPARAM>(&search));
    return search.found;
  });
  if (hint == nullptr) return 1;
  RECT r;
  GetWindowRect(hint, &r);
  std::printf("hint\t%ld\t%ld\t%s\n", r.left, r.top, Utf8(TextOf(hint)).c_str());
  return 0;
}

struct MenuSearch {
  DWORD process;
  HWND found;
};

BOOL CALLBACK FindMenu(HWND window, LPARAM search) {
  auto& s = *reinterpret_cast<MenuSearch*>(search);
  DWORD process = 0;
  GetWindowThreadProcessId(window, &process);
  if (process == s.process && ClassOf(window) == L"#32768" && IsWindowVisible(window)) {
    s.found = window;
    return FALSE;
  }
  return TRUE;
}

int Menu(const std::wstring& class_name, const std::wstring& title, bool shown) {
  HWND form = FindWindowW(class_name.c_str(), title.c_str());
  if (form == nullptr) return 1;
  MenuSearch search{0, nullptr};
  GetWindowThreadProcessId(form, &search.process);
  for (int i = 0; i < 50; ++i) {
    search.found = nullptr;
    EnumWindows(FindMenu, reinterpret_cast<LPARAM>(&search));
    if ((search.found != nullptr) == shown) break;
    Sleep(100);
  }
  if ((search.found != nullptr) != shown) return 1;
  if (search.found != nullptr) {
    RECT r;
    GetWindowRect(search.found, &r);
    std::printf("menu\t%ld\t%ld\t%ld\t%ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
  }
  return 0;
}

std::wstring VersionString(const std::vector<char>& data, const wchar_t* name) {
  wchar_t* value = nullptr;
  UINT length = 0;
  const std::wstring path = std::wstring(L"\\StringFileInfo\\040904B0\\") + name;
  if (!VerQueryValueW(data.data(), path.c_str(), reinterpret_cast<void**>(&value), &length) ||
      value == nullptr)
    return L"-";
  return std::wstring(value, length > 0 ? length - 1 : 0);
}

int Exe(const std::wstring& program) {
  const DWORD size = GetFileVersionInfoSizeW(program.c_str(), nullptr);
  std::vector<char> data(size);
  if (size == 0 || !GetFileVersionInfoW(program.c_str(), 0, size, data.data())) return 1;
  const UINT icons = ExtractIconExW(program.c_str(), -1, nullptr, nullptr, 0);
  std::printf("exe\t%s\t%s\t%u\n", Utf8(VersionString(data, L"FileVersion")).c_str(),
              Utf8(VersionString(data, L"ProductName")).c_str(), icons);
  return 0;
}

int main(int argc, char* argv[]) {
  SetProcessDPIAware();
  CoInitialize(nullptr);
  int status = 2;
  if (argc == 4 && std::string(argv[1]) == "dump") status = Dump(Wide(argv[2]), Wide(argv[3]));
  if (argc == 3 && std::string(argv[1]) == "box") status = Box(Wide(argv[2]));
  if (argc == 3 && std::string(argv[1]) == "exe") status = Exe(Wide(argv[2]));
  if (argc == 4 && std::string(argv[1]) == "hint") status = Hint(Wide(argv[2]), Wide(argv[3]));
  if (argc == 3 && std::string(argv[1]) == "clip") status = Clip(Wide(argv[2]));
  if (argc == 5 && std::string(argv[1]) == "menu")
    status = Menu(Wide(argv[2]), Wide(argv[3]), std::string(argv[4]) == "shown");
  std::fflush(stdout);
  CoUninitialize();
  return status;
}
