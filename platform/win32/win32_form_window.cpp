/*
 * Gives a form its native top-level window and carries the messages Windows sends there back to
 * the form and its controls. The window starts hidden and without size; setters then fill in
 * place, size, colour and icon, and Built creates the child windows once the form holds its
 * controls. FormProc finds the object through the window's user data, and WindowProc hands
 * drawing, colours, commands and cursors to the control concerned, while PreTranslateKey deals
 * with navigation keys separately. The hint tooltip is also entered in the application's list and
 * must leave it before the window is destroyed.
 */
#include "platform/win32/win32_form_window.h"

#include <algorithm>

#include "calc/exceptions.h"
#include "platform/application.h"
#include "platform/dispatch.h"
#include "platform/win32/win32_controls.h"

namespace quembrel {
namespace {

// The dialog frame: caption bar with system menu and close box only.
constexpr DWORD kFrameStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN;
constexpr DWORD kFrameExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;

// WM_NCCREATE carries the pointer given to CreateWindowExW, which is stored for later messages.
// Until that call returns, handle_ is still null, so creation messages get the default handling,
// as do those that arrive after the destructor has cleared the user data.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* form = reinterpret_cast<Win32FormWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (form == nullptr || form->Handle() == nullptr)
    return DefWindowProcW(window, message, wparam, lparam);
  // Nothing may unwind through the system's dispatch.
  try {
    return form->WindowProc(message, wparam, lparam);
  } catch (...) {
    HandleCurrentException(Application);
    return 0;
  }
}

// Registers each class name once per process. The pointer returned leads into the static vector
// and is good only until another name is added, so it must be used at once, as the constructor
// does.
const wchar_t* RegisterFormClass(const std::string& class_name) {
  static std::vector<std::wstring> registered;
  const std::wstring name = Wide(class_name);
  if (std::find(registered.begin(), registered.end(), name) == registered.end()) {
    // No background brush is given to the class: WM_ERASEBKGND fills the client area with the
    // form's own brush instead.
    WNDCLASSEXW window_class{};
    window_class.cbSize = sizeof window_class;
    window_class.lpfnWndProc = FormProc;
    window_class.hInstance = GetModuleHandleW(nullptr);
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = name.c_str();
    RegisterClassExW(&window_class);
    registered.push_back(name);
  }
  return std::find(registered.begin(), registered.end(), name)->c_str();
}

}  // namespace

std::unique_ptr<TFormWindow> CreateFormWindow(TForm& form) {
  return std::make_unique<Win32FormWindow>(form);
}

std::string ReadLayoutResource(const std::string& resource, const std::string& class_name) {
  HMODULE module = GetModuleHandleW(nullptr);
  HRSRC found = FindResourceW(module, ResourceName(resource).c_str(), MAKEINTRESOURCEW(10));
  HGLOBAL loaded = found != nullptr ? LoadResource(module, found) : nullptr;
  const void* data = loaded != nullptr ? LockResource(loaded) : nullptr;
  if (data == nullptr)
    throw Exception("Cannot read the layout '" + resource + "' of " + class_name +
                    ": the program has no such resource");
  // The length has to come from SizeofResource, since resource data carries no terminating null.
  return std::string(static_cast<const char*>(data), SizeofResource(module, found));
}

Win32FormWindow::Win32FormWindow(TForm& form) : form_(form) {
  handle_ =
      CreateWindowExW(kFrameExStyle, RegisterFormClass(form.FormClass().class_name), L"",
                      kFrameStyle, 0, 0, 0, 0, nullptr, nullptr, GetModuleHandleW(nullptr), this);
  // FormProc learns of the window only once CreateWindowExW has returned.
  SetWindowLongPtrW(handle_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
}

// The order matters. The tooltip is owned by the window and dies with it, so it leaves the
// application's list first. Clearing the user data keeps the messages that DestroyWindow sends
// away from a half-destroyed object. The control objects go only after their windows, and the
// brush once nothing can paint with it.
Win32FormWindow::~Win32FormWindow() {
  if (tooltip_ != nullptr && Application != nullptr) Application->Hints().Remove(tooltip_);
  SetWindowLongPtrW(handle_, GWLP_USERDATA, 0);
  DestroyWindow(handle_);  // the children with it
  owned_.clear();
  if (brush_ != nullptr) DeleteObject(brush_);
  if (icon_ != nullptr) DestroyIcon(icon_);
}

std::string Win32FormWindow::Caption() const {
  const int length = GetWindowTextLengthW(handle_);
  // One character more than the length, because GetWindowTextW also writes a terminating null; the
  // resize then cuts the string to what was really copied.
  std::wstring text(static_cast<std::size_t>(length) + 1, L'\0');
  const int got = GetWindowTextW(handle_, text.data(), length + 1);
  text.resize(static_cast<std::size_t>(std::max(got, 0)));
  return Utf8(text);
}

void Win32FormWindow::SetCaption(const std::string& caption) {
  SetWindowTextW(handle_, Wide(caption).c_str());
}

void Win32FormWindow::Move(int left, int top) {
  left_ = left;
  top_ = top;
  PlaceFrame();
}

void Win32FormWindow::SetClientSize(int width, int height) {
  client_width_ = width;
  client_height_ = height;
  PlaceFrame();
}

void Win32FormWindow::PlaceFrame() {
  // The stored position is the frame's, the stored size the client area's.
  RECT frame{0, 0, client_width_, client_height_};
  // Grows the client rectangle outwards, so left and top turn negative and the differences give
  // the outer size. With borders of 3 and a caption of 23, a 400 x 300 client area becomes (-3,
  // -26, 403, 303), a frame of 406 x 329.
  AdjustWindowRectEx(&frame, kFrameStyle, FALSE, kFrameExStyle);
  SetWindowPos(handle_, nullptr, left_, top_, frame.right - frame.left, frame.bottom - frame.top,
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void Win32FormWindow::SetColor(TColor color) {
  color_ = ToColorRef(color);
  if (brush_ != nullptr) DeleteObject(brush_);
  brush_ = CreateSolidBrush(color_);
  // TRUE asks for an erase as well, which is what brings the new brush to the screen.
  InvalidateRect(handle_, nullptr, TRUE);
}

void Win32FormWindow::ReadIcon(const LayoutProperty& property, std::string_view source) {
  const std::string& name = LayoutString(property, source);
  HICON icon = static_cast<HICON>(LoadImageW(GetModuleHandleW(nullptr), ResourceName(name).c_str(),
                                             IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
  // Checked before the old icon is touched, so a failed load leaves the form with the icon it had.
  if (icon == nullptr)
    ThrowLayoutError(source, property.line,
                     property.name + ": cannot read the icon '" + name + "'");
  if (icon_ != nullptr) DestroyIcon(icon_);
  icon_ = icon;
  // One handle serves both sizes. The window does not take ownership of it; it stays in icon_
  // until the next ReadIcon or the destructor destroys it.
  SendMessageW(handle_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_));
  SendMessageW(handle_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(icon_));
}

// Takes ownership: the control must come from new and have no other owner, as it is deleted with
// this window.
void Win32FormWindow::Adopt(TControl& control) { owned_.emplace_back(&control); }

void Win32FormWindow::Built() {
  // Screen readers name an edit after the static just before it: each label
  // that names an edit is made right before it, the rest in stored order.
  std::vector<TControl*> order;
  const auto caption_of = [&](const TControl* control) -> TControl* {
    for (const TAccessibleCaption& pair : form_.FormClass().captions)
      if (pair.control == control->Name()) return form_.FindControl(pair.caption);
    return nullptr;
  };
  // Labels to be skipped at their own place, since the second pass puts them in front of their
  // edit. Stored as Edit, Label, Button, with the label naming the edit, the order becomes Label,
  // Edit, Button.
  std::vector<const TControl*> placed_later;
  for (TControl* control : form_.Controls())
    if (dynamic_cast<TEdit*>(control) != nullptr)
      if (TControl* caption = caption_of(control)) placed_later.push_back(caption);
  for (TControl* control : form_.Controls()) {
    if (std::find(placed_later.begin(), placed_later.end(), control) != placed_later.end())
      continue;
    if (dynamic_cast<TEdit*>(control) != nullptr)
      if (TControl* caption = caption_of(control)) order.push_back(caption);
    order.push_back(control);
  }
  const std::vector<TControl*>& stored = form_.Controls();
  for (TControl* control : order) {
    // The number follows the stored order, not the order of creation: in that example the label is
    // made first but gets 2, the edit 1 and the button 3.
    const auto place = std::find(stored.begin(), stored.end(), control) - stored.begin();
    dynamic_cast<Win32Native&>(*control).CreateHandle(handle_, static_cast<int>(place) + 1);
  }
  // Has to come last, because each hint is tied to its control's window handle.
  AddHints();
}

void Win32FormWindow::AddHints() {
  tooltip_ = CreateWindowExW(WS_EX_TOPMOST, TOOLTIPS_CLASSW, nullptr,
                             WS_POPUP | TTS_NOPREFIX | TTS_ALWAYSTIP, CW_USEDEFAULT, CW_USEDEFAULT,
                             CW_USEDEFAULT, CW_USEDEFAULT, handle_, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
  // Without a tooltip window the form works on without hints; the null handle also tells the
  // destructor that there is nothing to remove.
  if (tooltip_ == nullptr) return;
  // Shown after 500 ms of rest, hidden 2500 ms later.
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_INITIAL, 500);
  SendMessageW(tooltip_, TTM_SETDELAYTIME, TTDT_AUTOPOP, 2500);
  // Reserving for the largest possible number keeps the strings from moving while more are added,
  // so the lpszText pointers taken below stay valid.
  hint_texts_.reserve(form_.Controls().size());
  for (TControl* control : form_.Controls()) {
    if (!control->EffectiveShowHint() || control->Hint().empty()) continue;
    hint_texts_.push_back(Wide(control->Hint()));
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    // uId is a window handle here, and the tooltip subclasses that window to see its mouse
    // messages, so the message loop need not relay them.
    tool.uFlags = TTF_IDISHWND | TTF_SUBCLASS;
    tool.hwnd = handle_;
    tool.uId = reinterpret_cast<UINT_PTR>(dynamic_cast<Win32Native&>(*control).Handle());
    tool.lpszText = hint_texts_.back().data();
    SendMessageW(tooltip_, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool));
  }
  if (Application != nullptr) Application->Hints().Add(tooltip_);
}

void Win32FormWindow::Show() {
  ShowWindow(handle_, SW_SHOWNORMAL);
  UpdateWindow(handle_);
}

// Null when the focus is on no control of this form, for instance on the frame itself or in
// another window.
TControl* Win32FormWindow::FocusedControl() const {
  const HWND focus = GetFocus();
  for (TControl* control : form_.Controls())
    if (dynamic_cast<Win32Native&>(*control).Handle() == focus) return control;
  return nullptr;
}

int Win32FormWindow::ScreenPixelsPerInch() const {
  HDC dc = GetDC(nullptr);
  const int ppi = GetDeviceCaps(dc, LOGPIXELSY);
  ReleaseDC(nullptr, dc);
  return ppi > 0 ? ppi : 96;
}

int Win32FormWindow::TextHeight(const TFont& font) const {
  FontHandle handle;
  handle.Reset(CreateLayoutFont(font));
  return MeasureText(handle.Get(), L"0").cy;
}

// False leaves the message to its normal handling. The modifiers are read with GetKeyState, which
// matches the moment the key message was queued rather than the key's present state.
bool Win32FormWindow::PreTranslateKey(const MSG& message) {
  if (message.message != WM_KEYDOWN) return false;
  const bool alt_or_control = (GetKeyState(VK_CONTROL) & 0x8000) || (GetKeyState(VK_MENU) & 0x8000);
  TControl* focused = FocusedControl();
  switch (message.wParam) {
    case VK_TAB:
      if (alt_or_control) return false;
      form_.SelectNext(focused, (GetKeyState(VK_SHIFT) & 0x8000) == 0, true);
      return true;
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
      // Edits keep their arrows; a button or the static text passes the focus on.
      if (focused == nullptr || dynamic_cast<TEdit*>(focused) != nullptr) return false;
      focused->ArrowKeyPressed(message.wParam == VK_RIGHT || message.wParam == VK_DOWN);
      return true;
    case VK_RETURN:
      // With no focused control the cast yields null, so Enter is then left alone, as it is with
      // Ctrl or Alt held.
      if (auto* button = dynamic_cast<Win32BitBtn*>(focused);
          button != nullptr && !alt_or_control) {
        button->Press();
        return true;
      }
      return false;
    default:
      return false;
  }
}

LRESULT Win32FormWindow::WindowProc(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_ERASEBKGND: {
      RECT r;
      GetClientRect(handle_, &r);
      // WS_CLIPCHILDREN keeps this fill out of the children's areas; returning 1 tells Windows
      // that the background is done.
      FillRect(reinterpret_cast<HDC>(wparam), &r, brush_);
      return 1;
    }
    case WM_CTLCOLORSTATIC:
    case WM_CTLCOLOREDIT:
      if (Win32Native* native = NativeOf(reinterpret_cast<HWND>(lparam)))
        return reinterpret_cast<LRESULT>(native->ColorBrush(reinterpret_cast<HDC>(wparam)));
      break;
    case WM_DRAWITEM: {
      const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lparam);
      if (Win32Native* native = NativeOf(item->hwndItem)) {
        native->DrawItem(*item);
        return TRUE;
      }
      break;
    }
    case WM_COMMAND:
      if (Win32Native* native = NativeOf(reinterpret_cast<HWND>(lparam))) {
        native->Command(HIWORD(wparam));
        return 0;
      }
      break;
    case WM_SETCURSOR:
      // Windows asks the parent before the child sets its own class cursor. TRUE ends the search,
      // so the cursor chosen here stays; crDefault falls through to the usual one.
      if (Win32Native* native = NativeOf(reinterpret_cast<HWND>(wparam));
          native != nullptr && LOWORD(lparam) == HTCLIENT) {
        const TCursor cursor = native->Control().Cursor();
        if (cursor != TCursor::crDefault) {
          SetCursor(LoadCursorW(nullptr, cursor == TCursor::crCross ? IDC_CROSS : IDC_HAND));
          return TRUE;
        }
      }
      break;
    case WM_ACTIVATE:
      if (LOWORD(wparam) == WA_INACTIVE) {
        // A box of the same thread takes the focus first: keep the form's own.
        if (const HWND focus = GetFocus(); focus != nullptr && IsChild(handle_, focus))
          saved_focus_ = focus;
      } else {
        // IsChild also rejects a remembered window that no longer exists. The return below skips
        // DefWindowProcW, which would move the focus to the form window itself.
        if (saved_focus_ != nullptr && IsChild(handle_, saved_focus_)) ::SetFocus(saved_focus_);
        form_.Activated();
        return 0;
      }
      break;
    case WM_CLOSE:
      // The default handling would destroy the window. Here it is only hidden, and only if the
      // form agrees; the handle lives until the destructor.
      if (form_.CloseRequested()) ShowWindow(handle_, SW_HIDE);
      return 0;
    default:
      break;
  }
  return DefWindowProcW(handle_, message, wparam, lparam);
}

// Must run before the tooltip is destroyed, or CancelHint would send to a dead handle. A handle
// not in the list changes nothing.
void THintController::Remove(HWND tooltip) {
  tooltips_.erase(std::remove(tooltips_.begin(), tooltips_.end(), tooltip), tooltips_.end());
}

// Hides only what is showing now; the tooltips stay listed and can appear again.
void THintController::CancelHint() {
  for (HWND tooltip : tooltips_) SendMessageW(tooltip, TTM_POP, 0, 0);
}

}  // namespace quembrel
