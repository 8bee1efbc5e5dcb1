#include "platform/application.h"

#include <QPointer>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>
#include <cassert>

#include "calc/error_box_text.h"
#include "calc/math_error.h"
#include "platform/accessibility.h"
#include "platform/dispatch.h"
#include "platform/message_box.h"
#include "platform/qt_startup.h"

namespace quembrel {

TApplication* Application = nullptr;

namespace {

// Last line of defence: an exception that still reaches Qt's dispatch is
// shown by Application->HandleException like any other, and the event loop
// goes on; an exception left to unwind through Qt would end the program.
class GuardedQApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QApplication::notify(receiver, event);
    } catch (...) {
      HandleCurrentException(Application);
      return false;
    }
  }
};

}  // namespace

void HandleCurrentException(TObject* sender) noexcept {
  if (Application != nullptr) Application->HandleException(sender);
}

TApplication::TApplication(std::string program_name) : program_name_(std::move(program_name)) {
  assert(Application == nullptr && "one application object per program");
  argv_[0] = program_name_.data();
  // Forms scale themselves to the screen's resolution through their window
  // font, as their layouts expect; StartQt keeps Qt's own scaling out.
  qt_ = StartQt(program_name_, [this] {
    return std::unique_ptr<QApplication>(new GuardedQApplication(argc_, argv_));
  });
  // Only Terminate ends the program; closing the last box must not.
  QApplication::setQuitOnLastWindowClosed(false);
  // The same look on every desktop, whatever theme it runs.
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  InstallAccessibleControls();
  hints_ = std::make_unique<THintController>();
  quit_receiver_ = std::make_unique<QObject>();
  Application = this;
  SetMathErrorBox([](const std::string& text, const std::string& caption) {
    if (Application != nullptr)
      Application->MessageBox(text, caption, MB_ICONERROR | MB_SETFOREGROUND | MB_TASKMODAL);
  });
}

TApplication::~TApplication() {
  SetMathErrorBox({});
  hints_.reset();
  // The forms go before the Qt application they live in.
  forms_.clear();
  main_form_ = nullptr;
  quit_receiver_.reset();
  Application = nullptr;
  qt_.reset();
}

void TApplication::SetApplicationId(const std::string& id) {
  QGuiApplication::setDesktopFileName(QString::fromStdString(id));
}

void TApplication::AddForm(std::unique_ptr<TForm> form) {
  if (main_form_ == nullptr) main_form_ = form.get();
  forms_.push_back(std::move(form));
}

void TApplication::Run() {
  if (main_form_ == nullptr) return;
  running_ = true;
  main_form_->show();
  QApplication::exec();
  running_ = false;
}

void TApplication::Terminate() {
  terminated_ = true;
  // Posted, so the handler that called it returns first; acted on only by
  // the loop of Run.
  QTimer::singleShot(0, quit_receiver_.get(), [this] {
    if (running_) QCoreApplication::exit(0);
  });
}

void TApplication::HandleException(TObject*) noexcept {
  const std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    hints_->CancelHint();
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
  const QPointer<QWidget> active = QApplication::activeWindow();
  const QPointer<QWidget> focus = QApplication::focusWidget();
  hints_->CancelHint();
  const int answer = ShowMessageBox(text, caption, flags);
  if (active) {
    active->activateWindow();
    if (focus && focus->window() == active) focus->setFocus(Qt::ActiveWindowFocusReason);
  }
  return answer;
}

}  // namespace quembrel
