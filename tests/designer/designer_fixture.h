// The real designer window for tests: each test gets a fresh window with its
// own configuration folder ($XDG_CONFIG_HOME and $HOME in a temporary
// folder), shown and active, and fails if a box came up that it did not expect.
#pragma once

#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "designer/designer_window.h"
#include "modal_box_watcher.h"

namespace quembrel::testing {

class DesignerTest : public QObject {
  Q_OBJECT

 protected:
  designer::DesignerWindow& Window() { return *window_; }
  // Closes the window as the user does and opens a new one, as a restart does.
  void Restart();
  // Makes a new window without closing the old one first (its settings unsaved).
  void Reopen();
  QString ConfigHome() const { return home_->path() + QStringLiteral("/.config"); }
  QString SettingsFile() const;

  // Types the six texts as a user does: from m, select all, type, Tab.
  void TypeInputs(const QStringList& texts);
  // Replaces one input's text by typing.
  void TypeInto(design::Input input, const QString& text);
  // The four results as shown, the parts, and the reason beside an input.
  QStringList Results();
  QStringList Parts();

  ModalBoxWatcher* watcher_ = nullptr;

 private slots:
  void init();
  void cleanup();

 private:
  void Open();

  std::unique_ptr<QTemporaryDir> home_;
  std::unique_ptr<designer::DesignerWindow> window_;
};

}  // namespace quembrel::testing
