/*
 * Appends rows of cells to the caller's string as tab-separated text, tsv, csv or JSON. Begin
 * comes first, then Row or ErrorRow for each record, then End, which closes the JSON array. Both
 * row methods go through StartRow and Cells, which choose a cell's human or number form by format
 * and column, while Field places separators and csv quotes. first_row_ and first_field_ remember
 * between calls whether a comma or tab is due.
 */
#include "design/table/table_writer.h"

#include "design/text/utf8.h"

namespace quembrel::design {
namespace {

constexpr char kHex[] = "0123456789abcdef";

void AppendUnicodeEscape(std::string& out, unsigned code) {
  out += "\\u00";
  out.push_back(kHex[(code >> 4) & 0xF]);
  out.push_back(kHex[code & 0xF]);
}

bool NeedsCsvQuotes(std::string_view text) {
  return text.find_first_of(",\"\r\n") != std::string_view::npos;
}

std::string Header(const TableColumn& column) {
  return column.unit.empty() ? column.key : column.key + " (" + column.unit + ")";
}

}  // namespace

std::optional<TableFormat> TableFormatByName(std::string_view name) {
  if (name == "text") return TableFormat::kText;
  if (name == "tsv") return TableFormat::kTsv;
  if (name == "csv") return TableFormat::kCsv;
  if (name == "json") return TableFormat::kJson;
  return std::nullopt;
}

char SentenceSeparator(TableFormat format, char separator) {
  return format == TableFormat::kJson ? '.' : separator;
}

std::string JsonEscaped(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    // Quotes, backslashes and control characters are valid UTF-8 too, so they must be tested
    // before the UTF-8 branch, which copies bytes unchanged.
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      AppendUnicodeEscape(out, c);
    } else if (const std::size_t length = ValidUtf8Length(text, i)) {
      out.append(text.substr(i, length));
      // Steps over the whole sequence; continue avoids the ++i below, which would lose the byte
      // after it.
      i += length;
      continue;
    } else {
      AppendUnicodeEscape(out, c);
    }
    ++i;
  }
  return out;
}

// out is kept by reference and must outlive the writer.
TableWriter::TableWriter(TableFormat format, std::vector<TableColumn> columns, char separator,
                         std::string& out, TableOptions options)
    : format_(format),
      columns_(std::move(columns)),
      separator_(separator),
      options_(options),
      out_(out) {}

void TableWriter::Begin() {
  switch (format_) {
    case TableFormat::kText:
      if (!options_.text_header) return;
      first_field_ = true;
      for (const TableColumn& column : columns_) Field(column.key);
      out_ += '\n';
      return;
    case TableFormat::kJson:
      out_ += '[';
      return;
    case TableFormat::kTsv:
    case TableFormat::kCsv:
      first_field_ = true;
      for (const TableColumn& column : columns_) Field(Header(column));
      if (options_.warnings) Field("warnings");
      out_ += '\n';
      return;
  }
}

// The comma goes before an object that follows another, so no trailing comma has to be removed
// when the rows end.
void TableWriter::StartRow() {
  first_field_ = true;
  if (format_ != TableFormat::kJson) return;
  out_ += first_row_ ? "\n{" : ",\n{";
  first_row_ = false;
}

void TableWriter::Field(std::string_view text) {
  if (!first_field_) out_ += format_ == TableFormat::kCsv ? ',' : '\t';
  first_field_ = false;
  if (format_ == TableFormat::kCsv && NeedsCsvQuotes(text)) {
    out_ += '"';
    for (const char c : text) {
      // Doubles a quote inside a quoted field: 5" pipe is written as "5"" pipe".
      if (c == '"') out_ += '"';
      out_ += c;
    }
    out_ += '"';
  } else {
    out_ += text;
  }
}

// Only the separator changes. With "," 6.5 becomes 6,5, which Field then puts in quotes in csv.
void TableWriter::NumberField(std::string_view number) {
  if (separator_ == '.' || number.find('.') == std::string_view::npos) {
    Field(number);
    return;
  }
  std::string local(number);
  for (char& c : local)
    if (c == '.') c = separator_;
  Field(local);
}

// A cell beyond the columns counts as a number instead of reading past the vector.
bool TableWriter::Text(std::size_t column) const {
  return column < columns_.size() && columns_[column].text;
}

void TableWriter::Cells(std::span<const TableCell> cells) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    switch (format_) {
      case TableFormat::kText:
        Field(cells[i].human);
        break;
      case TableFormat::kTsv:
      case TableFormat::kCsv:
        if (Text(i))
          Field(cells[i].human);
        else
          NumberField(cells[i].number);
        break;
      case TableFormat::kJson:
        if (i > 0) out_ += ", ";
        out_ += '"';
        out_ += JsonEscaped(columns_[i].key);
        out_ += "\": ";
        // Words are quoted and escaped. A number is copied as it stands, so the cell must already
        // hold valid JSON.
        if (Text(i))
          out_.append("\"").append(JsonEscaped(cells[i].human)).append("\"");
        else
          out_ += cells[i].number.empty() ? std::string_view("null") : cells[i].number;
        break;
    }
  }
}

void TableWriter::Row(std::span<const TableCell> cells, std::span<const std::string> warnings) {
  StartRow();
  Cells(cells);
  if (Warnings()) {
    if (format_ == TableFormat::kJson) {
      out_ += cells.empty() ? "\"warnings\": [" : ", \"warnings\": [";
      for (std::size_t i = 0; i < warnings.size(); ++i) {
        out_ += i == 0 ? "\"" : ", \"";
        out_ += JsonEscaped(warnings[i]);
        out_ += '"';
      }
      out_ += ']';
    } else {
      // Joined first so that the warnings take one field. With none, the empty field still keeps
      // the row in step with the header.
      std::string joined;
      for (std::size_t i = 0; i < warnings.size(); ++i)
        joined.append(i == 0 ? "" : "; ").append(warnings[i]);
      Field(joined);
    }
  }
  out_ += format_ == TableFormat::kJson ? "}" : "\n";
}

// The message follows the leading cells directly, so in tsv and csv such a row need not have as
// many fields as the header.
void TableWriter::ErrorRow(std::span<const TableCell> leading, std::string_view message) {
  StartRow();
  Cells(leading);
  if (format_ == TableFormat::kJson) {
    out_ += leading.empty() ? "\"error\": \"" : ", \"error\": \"";
    out_ += JsonEscaped(message);
    out_ += "\"}";
    return;
  }
  Field("error");
  Field(message);
  out_ += '\n';
}

void TableWriter::End() {
  if (format_ != TableFormat::kJson) return;
  // first_row_ is still true when no row was written, which gives "[]" on one line.
  out_ += first_row_ ? "]\n" : "\n]\n";
}

}  // namespace quembrel::design
