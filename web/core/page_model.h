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
//    "esr": {"error": ""}, "damping": {"error": ""},  the filter's own losses and the
//                                                   damping target, read with every rectifier
//    "sweep": {"from": "0.5", "to": "8", "error": "",
//              "retyping": false},                  the typed range is no number at all: the
//                                                   page keeps the last chart, marked stale
//    "chart": {"kind": "gain", "title": "...", "marks": "The resonance peaks",
//              "csv": "quembrel-gain.csv"}}         what is shown and its CSV's name
// and beside it the chart's SVG text, empty without a design: a string of its
// own, not escaped into the JSON and parsed back out of it on each keystroke.
// The SVG carries the chart's title and the inputs (DesignSession::InputsLine)
// in its <title> and <desc>, so the file downloaded says what it shows.
#pragma once

#include <array>
#include <string>
#include <string_view>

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
  std::string chart = "sweep";       // "sweep" or "gain"; any other is "sweep"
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

// The data of the chart chosen as CSV: the sweep's with the columns of
// quembrel-calc --si --sweep, or the gain's (gain_chart.h's GainCsv); empty
// when there is no design or, for the sweep, no usable range.
std::string ChartCsvFor(const PageRequest& request);

// The design file (design_file.h) for what the page holds.
std::string DesignFileFor(const PageRequest& request);

// A design file read over the page's request: the request as the file
// gives it (the chart's choices stay the page's), or why the text is no
// design file and the request unchanged.
struct OpenedDesign {
  std::string error;
  PageRequest request;
};
OpenedDesign OpenDesignFor(std::string_view text, const PageRequest& request);

// The parts list as CSV (the columns of quembrel-calc --parts --format csv),
// empty without a design.
std::string PartsCsvFor(const PageRequest& request);

}  // namespace quembrel::web
