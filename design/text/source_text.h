// The real source as typed (source.h): quembrel-calc's options and the
// designer's and the page's fields are all read here, by the same rules, and
// each refusal is a sentence naming the field.
//
// A number takes an SI prefix and its unit, as the design's inputs do
// (design_number.h): "0.12", "120 mOhm", "0.3m", "300 uH", "0.8 V". The
// resistances, the leakage and the diode's drop must be at least 0, the mains
// frequency greater than 0. A front end names the field one of two ways:
//
//   Naming::kField    "the winding resistance: expected Ohm, not 'V'"
//                     "the winding resistance must be at least 0"
//                     "the mains frequency must be greater than 0"
//   Naming::kOption   "--winding-resistance: expected Ohm, not 'V'"
//                     "option --winding-resistance needs a number of at least 0, not '-1'"
//                     "option --mains needs a number greater than 0, not 'abc'"
//
// --mains and --choke-resistance took plain numbers before they took units,
// and quembrel-calc still words every refusal of theirs as that one sentence.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "design/model/design_error.h"
#include "design/model/source.h"

namespace quembrel::design {

// The numbers that describe a real source besides its kind and the mains.
enum class SourceField : std::size_t {
  kWindingResistance,  // ohm, per secondary phase
  kLeakageInductance,  // henry, per secondary phase
  kDiodeDrop,          // V, each diode
  kDiodeResistance,    // ohm, each diode
  kChokeResistance,    // ohm, the filter's choke: part of the design with a source
};
inline constexpr std::size_t kSourceFieldCount = 5;

enum class Naming { kField, kOption };

// "winding_resistance", "leakage_inductance", "diode_drop", "diode_resistance",
// "choke_resistance": the key in settings, JSON and links.
std::string_view SourceFieldKey(SourceField field);
// "the winding resistance", ... as a reason names the field.
std::string_view SourceFieldName(SourceField field);
// "Ohm", "H", "V", "Ohm", "Ohm".
std::string_view SourceFieldUnit(SourceField field);

// The field's value, read in separator. Throws DesignError (no input) saying
// why the text has none.
double ReadSourceField(SourceField field, std::string_view text, Naming naming,
                       char separator = '.');
// The same for the mains frequency, in hertz.
double ReadMainsFrequency(std::string_view text, Naming naming, char separator = '.');

// --diode's "VF[,RF]": the drop, then the resistance after a comma (0 when
// there is none), read with "." and named by the option:
//   "0.8" -> 0.8 V, 0 Ohm     "700m,20 mOhm" -> 0.7 V, 0.02 Ohm
struct Diode {
  double drop = 0, resistance = 0;
};
Diode ReadDiodeOption(std::string_view text);

// The kind a name stands for ("bridge", case-insensitive), or throws
// DesignError: "unknown rectifier 'x': name half-wave, centre-tap, bridge,
// star3 or bridge6".
RectifierKind ReadRectifierKind(std::string_view name);

// quembrel-calc's windings and diodes describe a source, so they need its
// kind: without --rectifier, any of them above 0 is refused.
std::optional<DesignError> SourceOptionsWithoutKind(double winding_resistance,
                                                    double leakage_inductance, const Diode& diode);

}  // namespace quembrel::design
