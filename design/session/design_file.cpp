/*
 * Writes a session request as the JSON text of a design file and reads such a text back. Writing
 * joins the members by hand in a fixed order. Reading parses the JSON, checks the format's version
 * before any other member, then takes each member by name through Members, which throws a
 * DesignError naming the path of one that is absent or of the wrong type. Both directions take the
 * names of inputs and source fields from the same functions, so what one writes the other finds.
 */
#include "design/session/design_file.h"

#include <algorithm>
#include <cmath>

#include "design/table/table_writer.h"
#include "design/text/json_reader.h"

namespace quembrel::design {
namespace {

// CheckVersion's first message spells this name out itself, so the two must change together.
constexpr std::string_view kVersionKey = "quembrel_design";

// Escaping comes before the quotes are added, so that the enclosing pair stays bare.
std::string Quoted(std::string_view text) { return "\"" + JsonEscaped(text) + "\""; }

// Builds the error without throwing it: the readers throw it, while ReadDesignFile returns it.
DesignError Damaged(const std::string& reason) {
  return DesignError(DesignError::Kind::kFile, reason);
}

// A number typed with one decimal separator, for a reader of the other one;
// a text that holds both, or the reader's already, is left as typed.
std::string ForSeparator(std::string text, char typed_with, char reader) {
  // With "," typed and "." read, "2,5" goes on to become "2.5", but "1.000,5" already holds a "."
  // and stays.
  if (typed_with == reader || text.find(reader) != std::string::npos) return text;
  for (char& c : text)
    if (c == typed_with) c = reader;
  return text;
}

// The members of one object, each found and typed or the reason why not,
// named by its path ("source.diode_drop").
class Members {
 public:
  // Keeps a reference to the object, so the parsed JSON must outlive this and every Members made
  // from it.
  Members(const JsonValue& object, std::string prefix)
      : object_(object), prefix_(std::move(prefix)) {}

  // A member that is present but null is returned like any other; only an absent one throws.
  const JsonValue& Get(std::string_view name) const {
    const JsonValue* value = object_.Member(name);
    if (value == nullptr) throw Damaged("the member '" + Path(name) + "' is missing");
    return *value;
  }

  const std::string& Text(std::string_view name) const {
    const std::string* text = Get(name).String();
    if (text == nullptr) throw Damaged("the member '" + Path(name) + "' must be a text");
    return *text;
  }

  // None for null.
  std::optional<std::string> TextOrNull(std::string_view name) const {
    // An absent member still throws here, so null has to be written out to mean none.
    const JsonValue& value = Get(name);
    if (value.IsNull()) return std::nullopt;
    if (const std::string* text = value.String()) return *text;
    throw Damaged("the member '" + Path(name) + "' must be a text or null");
  }

  Members Object(std::string_view name) const {
    const JsonValue& value = Get(name);
    if (value.Object() == nullptr)
      throw Damaged("the member '" + Path(name) + "' must be an object");
    // The prefix grows by one level: within "source." a bad "diode_drop" is reported as
    // "source.diode_drop".
    return Members(value, Path(name) + ".");
  }

  std::string Path(std::string_view name) const { return prefix_ + std::string(name); }

 private:
  const JsonValue& object_;
  std::string prefix_;
};

void CheckVersion(const Members& file) {
  const double* version = file.Get(kVersionKey).Number();
  // Comparing with the floor refuses 1.5, and the last test refuses 0 and negative numbers.
  if (version == nullptr || *version != std::floor(*version) || *version < 1)
    throw Damaged("the member 'quembrel_design' must be the format's version, a whole number");
  // The cap at 1e18 keeps the cast within long long's range, since converting a larger double
  // would be undefined.
  if (*version > kDesignFileVersion)
    throw Damaged("the design file's format is version " +
                  std::to_string(static_cast<long long>(std::min(*version, 1e18))) +
                  "; this program reads version " + std::to_string(kDesignFileVersion));
}

// Everything is read into a copy, so that a damaged file changes nothing.
SessionRequest Read(const JsonValue& root, SessionRequest request) {
  if (root.Object() == nullptr) throw Damaged("a design file holds one JSON object");
  const Members file(root, "");
  CheckVersion(file);
  const std::string& separator = file.Text("decimal_separator");
  // The size counts bytes, so a separator that takes several bytes in UTF-8 is refused too.
  if (separator.size() != 1)
    throw Damaged("the member 'decimal_separator' must be one character, not '" + separator + "'");
  const auto typed = [&separator, &request](const std::string& text) {
    return ForSeparator(text, separator[0], request.separator);
  };

  const Members inputs = file.Object("inputs");
  for (std::size_t i = 0; i < kInputCount; ++i)
    request.texts[i] = typed(inputs.Text(InputName(static_cast<Input>(i))));

  // Cleared first, because null in the file must remove a series the caller's request already had.
  request.series.reset();
  if (const auto series = file.TextOrNull("series")) {
    request.series = ESeriesByName(*series);
    if (!request.series)
      throw Damaged("the member 'series' names no standard series: '" + *series + "'");
  }
  const std::string& rectifier = file.Text("rectifier");
  const auto choice = RectifierChoiceByKey(rectifier);
  if (!choice) throw Damaged("the member 'rectifier' names no rectifier: '" + rectifier + "'");
  request.rectifier = *choice;
  request.mains = typed(file.Text("mains"));

  const Members source = file.Object("source");
  for (std::size_t i = 0; i < kSourceFieldCount; ++i)
    request.source[i] = typed(source.Text(SourceFieldKey(static_cast<SourceField>(i))));
  request.esr = typed(file.Text("esr"));
  request.damping_peak = typed(file.Text("damping_peak"));
  return request;
}

}  // namespace

std::string DesignFileText(const SessionRequest& r) {
  std::string out =
      "{\n  \"" + std::string(kVersionKey) + "\": " + std::to_string(kDesignFileVersion) + ",\n";
  out += "  \"decimal_separator\": " + Quoted(std::string(1, r.separator)) + ",\n";
  out += "  \"inputs\": {";
  for (std::size_t i = 0; i < kInputCount; ++i) {
    if (i > 0) out += ", ";
    // Texts go out exactly as typed; the separator written above lets the reader convert them.
    out += Quoted(InputName(static_cast<Input>(i))) + ": " + Quoted(r.texts[i]);
  }
  out += "},\n";
  out +=
      "  \"series\": " + (r.series ? Quoted(ESeriesName(*r.series)) : std::string("null")) + ",\n";
  out += "  \"rectifier\": " + Quoted(RectifierChoiceKey(r.rectifier)) + ",\n";
  out += "  \"mains\": " + Quoted(r.mains) + ",\n";
  out += "  \"source\": {";
  for (std::size_t i = 0; i < kSourceFieldCount; ++i) {
    if (i > 0) out += ", ";
    out += Quoted(SourceFieldKey(static_cast<SourceField>(i))) + ": " + Quoted(r.source[i]);
  }
  out += "},\n";
  out += "  \"esr\": " + Quoted(r.esr) + ",\n";
  out += "  \"damping_peak\": " + Quoted(r.damping_peak) + "\n}\n";
  return out;
}

std::optional<DesignError> ReadDesignFile(std::string_view text, SessionRequest& request) {
  try {
    // The assignment happens only after Read has returned, so a throw skips it. The parsed JSON is
    // a temporary that lives to the end of this statement, which keeps the references inside Read
    // valid.
    request = Read(ReadJson(text), request);
  } catch (const JsonError& e) {
    return Damaged(std::string("not JSON: ") + e.what());
  } catch (const DesignError& e) {
    return e;
  }
  return std::nullopt;
}

}  // namespace quembrel::design
