/*
 * Turns the typed texts that describe a real source into checked numbers, a rectifier kind or a
 * refusal. A table of facts per field feeds one shared reader, which parses the text, checks its
 * range and words the refusal for a form field or a command-line option. The diode option is cut
 * at its comma and takes the same path twice. Nothing is kept between calls.
 */
#include "design/text/source_text.h"

#include <array>
#include <cmath>
#include <string>

#include "calc/decimal_separator.h"
#include "design/text/design_number.h"

namespace quembrel::design {
namespace {

struct FieldFacts {
  std::string_view key, name, option, unit;
  bool zero_allowed;
  // quembrel-calc refuses every text of the option in one sentence.
  bool one_sentence;
};

// In the order of SourceField.
constexpr std::array<FieldFacts, kSourceFieldCount> kFields = {{
    {"winding_resistance", "the winding resistance", "--winding-resistance", "Ohm", true, false},
    {"leakage_inductance", "the leakage inductance", "--leakage-inductance", "H", true, false},
    {"diode_drop", "the diode drop", "--diode", "V", true, false},
    {"diode_resistance", "the diode resistance", "--diode", "Ohm", true, false},
    {"choke_resistance", "the choke resistance", "--choke-resistance", "Ohm", true, true},
}};

// Has no SourceField, so it stands outside the table; unlike the rows there, it refuses 0.
constexpr FieldFacts kMains = {"mains", "the mains frequency", "--mains", "Hz", false, true};

// The enum's value is the row index and is not checked: a new SourceField needs its row at the
// same place and a higher kSourceFieldCount.
const FieldFacts& Facts(SourceField field) { return kFields[static_cast<std::size_t>(field)]; }

std::string Quoted(std::string_view text) { return "'" + std::string(text) + "'"; }

// As an option, "abc" for --mains fails in the parser and is reworded in the handler, while "-1"
// for --winding-resistance parses and fails the range check; both end in option_refusal's
// sentence.
double Read(const FieldFacts& f, std::string_view text, Naming naming, char separator) {
  const bool option = naming == Naming::kOption;
  const std::string rule = f.zero_allowed ? "of at least 0" : "greater than 0";
  const auto option_refusal = [&] {
    return DesignError(std::nullopt, "option " + std::string(f.option) + " needs a number " + rule +
                                         ", not " + Quoted(text));
  };
  double value = 0;
  try {
    // Lives just for the read: it is destroyed on a return or a throw, before the handler runs.
    const DecimalSeparatorScope scope(separator);
    value = ReadDesignNumber(option ? f.option : f.name, f.unit, text);
  } catch (const DesignError&) {
    if (option && f.one_sentence) throw option_refusal();
    throw;
  }
  // Infinity and NaN are refused along with values out of range.
  if (std::isfinite(value) && (value > 0 || (f.zero_allowed && value == 0))) return value;
  if (option) throw option_refusal();
  throw DesignError(std::nullopt, std::string(f.name) + " must be " +
                                      (f.zero_allowed ? "at least 0" : "greater than 0"));
}

}  // namespace

std::string_view SourceFieldKey(SourceField field) { return Facts(field).key; }
std::string_view SourceFieldName(SourceField field) { return Facts(field).name; }
std::string_view SourceFieldUnit(SourceField field) { return Facts(field).unit; }

double ReadSourceField(SourceField field, std::string_view text, Naming naming, char separator) {
  return Read(Facts(field), text, naming, separator);
}

double ReadMainsFrequency(std::string_view text, Naming naming, char separator) {
  return Read(kMains, text, naming, separator);
}

Diode ReadDiodeOption(std::string_view text) {
  const std::size_t comma = text.find(',');
  Diode diode;
  // Without a comma, substr(0, npos) is the whole text. "700m,20 mOhm" has it at 4, giving "700m"
  // and "20 mOhm"; a second comma would stay in the resistance's text.
  diode.drop = ReadSourceField(SourceField::kDiodeDrop, text.substr(0, comma), Naming::kOption);
  if (comma != std::string_view::npos)
    diode.resistance =
        ReadSourceField(SourceField::kDiodeResistance, text.substr(comma + 1), Naming::kOption);
  return diode;
}

RectifierKind ReadRectifierKind(std::string_view name) {
  if (const auto kind = RectifierKindByName(name)) return *kind;
  throw DesignError(std::nullopt, "unknown rectifier " + Quoted(name) +
                                      ": name half-wave, centre-tap, bridge, star3 or bridge6");
}

// Zero counts as not given, so "--diode 0" passes without a kind.
std::optional<DesignError> SourceOptionsWithoutKind(double winding_resistance,
                                                    double leakage_inductance, const Diode& diode) {
  if (winding_resistance > 0 || leakage_inductance > 0 || diode.drop > 0 || diode.resistance > 0)
    return DesignError(std::nullopt,
                       "--winding-resistance, --leakage-inductance and --diode describe the "
                       "source: give --rectifier too");
  return std::nullopt;
}

}  // namespace quembrel::design
