// What the application object asks of its back end: the native application,
// its event loop, the hints and the message boxes. Each back end defines one
// class derived from TApplicationBackend and CreateApplicationBackend.
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace quembrel {

class TForm;
class THintController;

class TApplicationBackend {
 public:
  virtual ~TApplicationBackend() = default;

  virtual void SetApplicationId(const std::string& id) = 0;
  virtual void SetIcon(const std::string& resource) = 0;
  // Shows the form and runs the event loop until Quit.
  virtual void Run(TForm& main_form) = 0;
  // Ends the loop of Run once control is back in it; nothing outside Run.
  virtual void PostQuit() = 0;
  // Ends a mouse capture and hides a hint, before a box shows.
  virtual void CancelModes() = 0;
  // A box modal to the program; afterwards the window that was active is
  // active again, the focus where it was.
  virtual int MessageBox(std::string_view text, std::string_view caption, int flags) = 0;
  virtual THintController& Hints() = 0;
  // Before the forms go: what refers to their controls goes first.
  virtual void ReleaseHints() = 0;
};

std::unique_ptr<TApplicationBackend> CreateApplicationBackend(const std::string& program_name);

}  // namespace quembrel
