// The page's entry points into the C++, through embind.
#include <emscripten/bind.h>

#include <string>

#include "quembrel_version.h"
#include "web/core/page_model.h"

namespace {

using quembrel::web::PageRequest;

// Copies the page's state object into a PageRequest member by member. The loop bounds come from
// the request's own arrays, so state.inputs must hold six strings and state.source five: a missing
// element reaches the conversion as undefined, not as an empty string. Members not read here keep
// PageRequest's defaults, such as the chart's 720 by 600.
PageRequest Request(const emscripten::val& state) {
  PageRequest request;
  const emscripten::val inputs = state["inputs"];
  for (unsigned i = 0; i < request.inputs.size(); ++i)
    request.inputs[i] = inputs[i].as<std::string>();
  request.series = state["series"].as<std::string>();
  request.rectifier = state["rectifier"].as<std::string>();
  request.mains = state["mains"].as<std::string>();
  const emscripten::val source = state["source"];
  for (unsigned i = 0; i < request.source.size(); ++i)
    request.source[i] = source[i].as<std::string>();
  request.esr = state["esr"].as<std::string>();
  request.sweep_input = state["sweepInput"].as<std::string>();
  request.sweep_around = state["sweepAround"].as<bool>();
  request.sweep_from = state["sweepFrom"].as<std::string>();
  request.sweep_to = state["sweepTo"].as<std::string>();
  request.logarithmic = state["logarithmic"].as<bool>();
  return request;
}

// {model: the JSON text, svg: the chart}
emscripten::val Model(const emscripten::val& state) {
  // PageModel and PartsCsvFor need no namespace here, because argument-dependent lookup finds them
  // through PageRequest.
  quembrel::web::PageAnswer answer = PageModel(Request(state));
  emscripten::val out = emscripten::val::object();
  out.set("model", std::move(answer.json));
  out.set("svg", std::move(answer.svg));
  return out;
}
std::string Csv(const emscripten::val& state) { return SweepCsvFor(Request(state)); }
std::string PartsCsv(const emscripten::val& state) { return PartsCsvFor(Request(state)); }
// The build's version, as quembrel-calc --version prints it.
std::string Version() { return QUEMBREL_VERSION; }

}  // namespace

// The quoted names are what JavaScript calls on the module, so renaming one breaks its callers
// without a compile error. They exist only once the module has initialised.
EMSCRIPTEN_BINDINGS(quembrel) {
  emscripten::function("pageModel", &Model);
  emscripten::function("sweepCsv", &Csv);
  emscripten::function("partsCsv", &PartsCsv);
  emscripten::function("version", &Version);
}
