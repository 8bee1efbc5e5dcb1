// The roots of the class library: every object a handler can receive as its
// sender, named components, and the notify event that a click runs.
#pragma once

#include <functional>
#include <string>

namespace quembrel {

class TObject {
 public:
  virtual ~TObject() = default;
};

// An object with a name by which a layout refers to it.
class TComponent : public TObject {
 public:
  const std::string& Name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

 private:
  std::string name_;
};

// A handler bound to an event; empty when none is bound.
using TNotifyEvent = std::function<void(TObject* Sender)>;

}  // namespace quembrel
