// A label: fills its rectangle with its colour and draws its caption on one
// line at the top left. With AutoSize (the default) it takes the size of its
// caption in its own font, an empty caption measuring as one blank; a label
// without AutoSize keeps its stored size, so a 2-pixel one shows only colour.
#pragma once

#include <string>
#include <string_view>

#include "platform/control.h"

namespace quembrel {

class TLabel : public TControl {
 public:
  explicit TLabel(TForm& form);

  virtual std::string Caption() const = 0;
  virtual void SetCaption(std::string_view caption) = 0;

  void ReadProperty(const LayoutProperty& property, std::string_view source) override;
};

}  // namespace quembrel
