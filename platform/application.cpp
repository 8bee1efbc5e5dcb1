/*
 * Holds the program's forms and hands native work to the back end, while the constructor and
 * destructor publish and withdraw the global Application. A failure reported through
 * HandleCurrentException passes to HandleException, then ShowException and MessageBox, which ends
 * in the back end. Run needs a form added beforehand, or it returns at once.
 */
#include "platform/application.h"

#include <cassert>

#include "calc/error_box_text.h"
#include "calc/math_error.h"
#include "platform/application_backend.h"
#include "platform/dispatch.h"
#include "platform/message_box.h"

namespace quembrel {

TApplication* Application = nullptr;

void HandleCurrentException(TObject* sender) noexcept {
  if (Application != nullptr) Application->HandleException(sender);
}

TApplication::TApplication(std::string program_name) : program_name_(std::move(program_name)) {
  assert(Application == nullptr && "one application object per program");
  backend_ = CreateApplicationBackend(program_name_);
  Application = this;
  SetMathErrorBox([](const std::string& text, const std::string& caption) {
    if (Application != nullptr)
      Application->MessageBox(text, caption, MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
  });
}

TApplication::~TApplication() {
  // Goes first, so that a square root failing while the forms are destroyed no longer opens a box
  // through this object.
  SetMathErrorBox({});
  backend_->ReleaseHints();
  // The forms go before the native application they live in.
  forms_.clear();
  main_form_ = nullptr;
  Application = nullptr;
  backend_.reset();
}

void TApplication::SetApplicationId(const std::string& id) { backend_->SetApplicationId(id); }

void TApplication::SetIcon(const std::string& resource) { backend_->SetIcon(resource); }

THintController& TApplication::Hints() { return backend_->Hints(); }

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  // The bare pointer stays valid when forms_ grows, because only the unique_ptr moves, not the
  // form.
  if (main_form_ == nullptr) main_form_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  backend_->Run(*main_form_);
}

void TApplication::Terminate() {
  terminated_ = true;
  backend_->PostQuit();
}

void TApplication::HandleException(TObject*) noexcept {
  // Null outside a catch block, which makes the call do nothing. Holding it keeps the exception
  // alive while modes are cancelled and the box is open.
  const std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    // Inside the outer try, since an exception leaving this noexcept function would end the
    // program.
    backend_->CancelModes();
    try {
      std::rethrow_exception(current);
    } catch (const EAbort&) {
    } catch (const Exception& e) {
      ShowException(e);
    } catch (...) {
      ShowException(Exception(""));
    }
  } catch (...) {
    // Showing failed (out of memory, say); nothing more can be reported.
  }
}

void TApplication::ShowException(const Exception& E) {
  MessageBox(ErrorBoxText(E.Message()), title_, MB_ICONERROR);
}

int TApplication::MessageBox(std::string_view text, std::string_view caption, int flags) {
  return backend_->MessageBox(text, caption, flags);
}

}  // namespace quembrel
