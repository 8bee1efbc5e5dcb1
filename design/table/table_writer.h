// Tables of results in four formats, written a row at a time so that a sweep
// or a batch of any length streams in constant memory.
//
//   text  the cells' human forms separated by tabs, no header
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

struct TableColumn {
  std::string key;    // "L1"; the JSON member name
  std::string unit;   // "H"; the header says "L1 (H)", or "L1" without a unit
  bool text = false;  // words, not a number: "Choke"
};

struct TableCell {
  std::string human;   // for text: "6.366 mH", or the window's "20000.00"
  std::string number;  // a JSON number with "." ("0.006366197723675814"), or empty for none
};

class TableWriter {
 public:
  // Appends to out, which the caller drains whenever it likes.
  TableWriter(TableFormat format, std::vector<TableColumn> columns, char separator,
              std::string& out);

  void Begin();  // the header row, or "["
  void Row(std::span<const TableCell> cells);
  void ErrorRow(std::span<const TableCell> leading, std::string_view message);
  void End();  // "]" for JSON

 private:
  void StartRow();
  void Field(std::string_view text);
  void NumberField(std::string_view number);
  bool Text(std::size_t column) const;

  TableFormat format_;
  std::vector<TableColumn> columns_;
  char separator_;
  std::string& out_;
  bool first_row_ = true;
  bool first_field_ = true;
};

// JSON string contents for any bytes: quotes, backslashes and control
// characters escaped; valid UTF-8 kept; any other byte read as Latin-1
// (the program's texts are 8-bit) and written as \u00XX.
std::string JsonEscaped(std::string_view text);

}  // namespace quembrel::design
