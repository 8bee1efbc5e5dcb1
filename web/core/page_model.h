// Everything the page shows for one state of its controls, as the design
// session (design/session/session.h) answers it for the designer too, so that the
// page's JavaScript only places text: the reasons, the design, its standard
// parts and ratings, the warnings, the Quembrel window's line and the chart's
// SVG.
//
// The answer is one JSON object:
//   {"fields": [{"key": "m", "error": ""}, ...],    one per input, in order, with
//                                                   "shown": "100" where the rectifier gives it
//    "mains": {"error": "", "read": false},         why the mains frequency has no value, or
//                                                   "", and whether the rectifier reads it
//    "sourceFields": [{"key": "winding_resistance", "error": "", "read": false}, ...],
//                                                   the source's numbers, in their order
//    "retyping": false,                              whether a field read is no number at all
//                                                   (empty, "1e"): the page keeps the last
//                                                   design, marked stale
//    "reason": "",                                   why there is no design, or ""
//    "results": [{"key", "label", "text"}], "parts": [...], "ratings": [...],
//    "source": [...],                                the transformer and diodes, with a source
//    "warnings": ["..."], "window": "Quembrel window: 6.00 Om, ...",
//    "copy": "Rn = 6.000 Ohm\n...",                  the text Copy puts on the clipboard
//    "sweep": {"from": "0.5", "to": "8", "error": ""}}
// and beside it the chart's SVG text, empty without a design: a string of its
// own, not escaped into the JSON and parsed back out of it on each keystroke.
#pragma once

#include <array>
#include <string>

namespace quembrel::web {

struct PageRequest {
  std::array<std::string, 6> inputs;  // m, fc, Em1, Eo, q, In as typed
  std::string series;                 // "" or "E6" ... "E192"
  // "given", "ideal" or a real kind's name ("bridge"), as design's
  // RectifierChoiceKey names them; any other is "given".
  std::string rectifier = "given";
  std::string mains = "50";  // Hz
  // The real source's numbers as typed, in design's SourceField order.
  std::array<std::string, 5> source = {"0", "0", "0", "0", "0"};
  std::string esr = "0";             // ohm, the capacitor's series resistance
  std::string damping_peak = "6";    // dB
  bool gain_chart = false;           // the gain against frequency in place of the sweep
  std::string sweep_input = "q";     // m, fc, em1, eo, q, in
  bool sweep_around = true;          // a quarter of the value to four times it
  std::string sweep_from, sweep_to;  // read when not around the design
  bool logarithmic = true;
  double chart_width = 720, chart_height = 600;
};

struct PageAnswer {
  std::string json;
  std::string svg;
};

PageAnswer PageModel(const PageRequest& request);

// The chart's sweep as CSV, with the columns of quembrel-calc --si --sweep;
// empty when there is no design or no usable range.
std::string SweepCsvFor(const PageRequest& request);

// The parts list as CSV (the columns of quembrel-calc --parts --format csv),
// empty without a design.
std::string PartsCsvFor(const PageRequest& request);

}  // namespace quembrel::web
