// The Qt back end's application: the Qt application object, its event loop,
// the hints and the boxes.
#include <QApplication>
#include <QIcon>
#include <QPointer>
#include <QStyleFactory>
#include <QTimer>
#include <QWidget>

#include "platform/application.h"
#include "platform/application_backend.h"
#include "platform/dispatch.h"
#include "platform/form_window.h"
#include "platform/message_box.h"
#include "platform/qt/accessibility.h"
#include "platform/qt/hint_controller.h"
#include "platform/qt/qt_startup.h"

namespace quembrel {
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

class QtApplicationBackend : public TApplicationBackend {
 public:
  explicit QtApplicationBackend(std::string program_name) : program_name_(std::move(program_name)) {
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
  }

  ~QtApplicationBackend() override {
    hints_.reset();
    quit_receiver_.reset();
    qt_.reset();
  }

  void SetApplicationId(const std::string& id) override {
    QGuiApplication::setDesktopFileName(QString::fromStdString(id));
  }

  void SetIcon(const std::string& resource) override {
    QApplication::setWindowIcon(QIcon(QString::fromStdString(resource)));
  }

  void Run(TForm& main_form) override {
    running_ = true;
    main_form.Window().Show();
    QApplication::exec();
    running_ = false;
  }

  void PostQuit() override {
    // Posted, so the handler that called it returns first; acted on only by
    // the loop of Run.
    QTimer::singleShot(0, quit_receiver_.get(), [this] {
      if (running_) QCoreApplication::exit(0);
    });
  }

  void CancelModes() override {
    if (QWidget* grabber = QWidget::mouseGrabber()) grabber->releaseMouse();
    hints_->CancelHint();
  }

  int MessageBox(std::string_view text, std::string_view caption, int flags) override {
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

  THintController& Hints() override { return *hints_; }
  void ReleaseHints() override { hints_.reset(); }

 private:
  std::string program_name_;
  int argc_ = 1;
  char* argv_[2] = {nullptr, nullptr};
  std::unique_ptr<QApplication> qt_;
  std::unique_ptr<THintController> hints_;
  std::unique_ptr<QObject> quit_receiver_;
  bool running_ = false;
};

}  // namespace

std::unique_ptr<TApplicationBackend> CreateApplicationBackend(const std::string& program_name) {
  return std::make_unique<QtApplicationBackend>(program_name);
}

}  // namespace quembrel
