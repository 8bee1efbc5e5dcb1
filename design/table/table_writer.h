// Tables of results in four formats, written a row at a time so that a sweep
// or a batch of any length streams in constant memory.
//
//   text  the cells' human forms separated by tabs; a header of the columns'
//         names ("Rn<TAB>L1...") with TableOptions::text_header
//   tsv   a header row "Rn (Ohm)<TAB>L1 (H)...", then numbers separated by tabs
//   csv   the same, comma-separated (RFC 4180: a field holding a comma, a
//         quote or a line break is quoted, quotes doubled)
//   json  an array of objects, one per row: {"Rn": 6, "L1": 0.006366197723675814}
//
// In tsv and csv, numbers carry the decimal separator given (so "6,366" with
// ","); JSON numbers always use ".". A text column (a parts list's part and
// rating) holds words rather than numbers: its cells' human forms in every
// format, a JSON string. A cell without a number (the window's
// "NAN") is empty in tsv and csv and null in JSON. A failed row keeps its
// leading cells (a sweep's point) and then holds "error" and the message in
// text, tsv and csv, and an "error" member in JSON.
//
// With TableOptions::warnings, a design's warnings follow its cells: a last
// column "warnings" in tsv and csv, the sentences joined with "; " (empty
// when there are none), and a "warnings" member in JSON, an array of strings
// ([] when none). Text rows leave them out; an error row has none.
//   {"q": 20, "L1": 0.0063661977236758134, "warnings": ["resonance peak of 16.4 dB ..."]}
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace quembrel::design {

enum class TableFormat { kText, kTsv, kCsv, kJson };

// "text", "tsv", "csv", "json".
std::optional<TableFormat> TableFormatByName(std::string_view name);

// The decimal separator of the numbers inside the sentences a table's rows
// carry (their warnings): that of the table's numbers, so "." in JSON.
char SentenceSeparator(TableFormat format, char separator);

struct TableColumn {
  std::string key;    // "L1"; the JSON member name
  std::string unit;   // "H"; the header says "L1 (H)", or "L1" without a unit
  bool text = false;  // words, not a number: "Choke"
};

struct TableCell {
  std::string human;   // for text: "6.366 mH", or the window's "20000.00"
  std::string number;  // a JSON number with "." ("0.006366197723675814"), or empty for none
};

struct TableOptions {
  bool warnings = false;     // the rows' warnings after their cells
  bool text_header = false;  // text names its columns too (its cells carry their units)
};

class TableWriter {
 public:
  // Appends to out, which the caller drains whenever it likes.
  TableWriter(TableFormat format, std::vector<TableColumn> columns, char separator,
              std::string& out, TableOptions options = {});

  void Begin();  // the header row, or "["
  // warnings are written only with TableOptions::warnings.
  void Row(std::span<const TableCell> cells, std::span<const std::string> warnings = {});
  void ErrorRow(std::span<const TableCell> leading, std::string_view message);
  void End();  // "]" for JSON

  // Whether rows take warnings; without, a caller need not compute them.
  bool Warnings() const { return options_.warnings && format_ != TableFormat::kText; }
  char SentenceSeparator() const { return design::SentenceSeparator(format_, separator_); }

 private:
  void StartRow();
  void Cells(std::span<const TableCell> cells);
  void Field(std::string_view text);
  void NumberField(std::string_view number);
  bool Text(std::size_t column) const;

  TableFormat format_;
  std::vector<TableColumn> columns_;
  char separator_;
  TableOptions options_;
  std::string& out_;
  bool first_row_ = true;
  bool first_field_ = true;
};

// JSON string contents for any bytes: quotes, backslashes and control
// characters escaped; valid UTF-8 kept; any other byte read as Latin-1
// (the program's texts are 8-bit) and written as \u00XX.
std::string JsonEscaped(std::string_view text);

}  // namespace quembrel::design
