// A picture control: draws its picture at natural size from its top-left
// corner, neither stretched nor centred; the rest of its rectangle is not
// painted and shows what lies beneath.
#pragma once

#include <string_view>

#include "platform/control.h"

namespace quembrel {

class TImage : public TControl {
 public:
  explicit TImage(TForm& form) : TControl(form) {}

  void ReadProperty(const LayoutProperty& property, std::string_view source) override;

 protected:
  // Loads Picture.Data, the picture resource the layout names.
  virtual void ReadPicture(const LayoutProperty& property, std::string_view source) = 0;
};

}  // namespace quembrel
