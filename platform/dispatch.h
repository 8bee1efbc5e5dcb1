// Runs a program handler from inside Qt's event processing. Whatever the
// handler throws is passed to Application->HandleException here, so no
// exception ever unwinds through Qt's event loop.
#pragma once

#include <utility>

namespace quembrel {

class TObject;

// Shows the exception being handled (must be called from a catch block).
void HandleCurrentException(TObject* sender) noexcept;

template <class Handler>
void Dispatch(TObject* sender, Handler&& handler) noexcept {
  try {
    std::forward<Handler>(handler)();
  } catch (...) {
    HandleCurrentException(sender);
  }
}

}  // namespace quembrel
