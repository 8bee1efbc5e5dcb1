// A design kept in a file: what the user typed and chose for one design,
// written by the designer's File › Save Design and read by its Open Design
// and by quembrel-calc --design. JSON, UTF-8, one object:
//
//   {
//     "quembrel_design": 1,
//     "decimal_separator": ",",
//     "inputs": {"m": "2", "fc": "100", "Em1": "8", "Eo": "12", "q": "20", "In": "2,5"},
//     "series": "E12",                      (or null: no standard parts)
//     "rectifier": "bridge",                (RectifierChoiceKey: "given", "ideal", "bridge", ...)
//     "mains": "50",
//     "source": {"winding_resistance": "120 mOhm", "leakage_inductance": "0,3m",
//                "diode_drop": "0.8 V", "diode_resistance": "0", "choke_resistance": "0"},
//     "esr": "30m",
//     "damping_peak": "6"
//   }
//
// Every number is kept as its text, as typed (a text that is no number too,
// which shows its reason again when opened), with the decimal separator it
// was typed with in "decimal_separator". Reading converts the texts to the
// reader's separator where that is unambiguous: "2,5" typed with "," reads
// as "2.5" for a "." reader; a text holding the reader's separator already
// stays as it is. So a design reads the same in every locale. The chart's
// choices are how the design is looked at, not the design, and stay out.
//
// Versions: "quembrel_design" is the format's version, a whole number. A
// change that an older reader would misread raises it; a reader refuses a
// version above its own, naming it ("the design file's format is version 2;
// this program reads version 1"). Members added without raising it must be
// safe to skip, so unknown members are ignored. Every member above is
// required: a file that lacks one is damaged, and reading says which
// ("the member 'source.diode_drop' is missing", "the member 'series' must be
// a text or null"). Text that is not JSON says where it stops being JSON
// ("not JSON: unexpected end at byte 57").
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "design/model/design_error.h"
#include "design/session/session.h"

namespace quembrel::design {

inline constexpr int kDesignFileVersion = 1;

// The file's text for the request's design (its texts in request.separator),
// ending in a line break.
std::string DesignFileText(const SessionRequest& request);

// Reads a design file's text into request: the texts (converted to
// request.separator), the series, the rectifier, the mains, the source, the
// ESR and the damping target; the chart's choices and the separator stay.
// Returns none, or a DesignError of kind kFile saying why the text is no
// design file; request is then unchanged.
std::optional<DesignError> ReadDesignFile(std::string_view text, SessionRequest& request);

}  // namespace quembrel::design
