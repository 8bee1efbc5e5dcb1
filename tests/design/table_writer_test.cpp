/*
 * Pins down, byte for byte, what a TableWriter appends to a string as tab-separated text, TSV, CSV
 * and JSON. The tests call Begin, then the rows, then End, and compare the finished string or
 * search it for a fragment. A cell carries two strings, the one for people and the one for
 * machines, and the format decides which is written. Escaping within JSON strings is checked on
 * its own through JsonEscaped.
 */
#include "design/table/table_writer.h"

#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// A name and a unit. The TSV and CSV headers join them as "L1 (H)", or give the name alone when
// the unit is empty; the JSON key is the name without its unit.
const std::vector<TableColumn> kColumns = {{"q", ""}, {"L1", "H"}};

std::string Write(TableFormat format, char separator = '.') {
  std::string out;
  TableWriter writer(format, kColumns, separator, out);
  writer.Begin();
  const std::vector<TableCell> row = {{"20", "20"}, {"6.366 mH", "0.0063661977236758134"}};
  writer.Row(row);
  // An error row may be shorter than the table: its lead cells fill the first columns and the
  // message follows. The message holds a comma and quotes, so CSV has to quote it and double the
  // quotes, while JSON escapes them with backslashes.
  const std::vector<TableCell> lead = {{"0", "0"}};
  writer.ErrorRow(lead, "q must be greater than 0, \"really\"");
  writer.End();
  return out;
}

TEST(TableWriter, EachFormat) {
  EXPECT_EQ(Write(TableFormat::kText),
            "20\t6.366 mH\n0\terror\tq must be greater than 0, \"really\"\n");
  EXPECT_EQ(
      Write(TableFormat::kTsv),
      "q\tL1 (H)\n20\t0.0063661977236758134\n0\terror\tq must be greater than 0, \"really\"\n");
  EXPECT_EQ(
      Write(TableFormat::kCsv),
      "q,L1 (H)\n20,0.0063661977236758134\n0,error,\"q must be greater than 0, \"\"really\"\"\"\n");
  EXPECT_EQ(Write(TableFormat::kJson),
            "[\n{\"q\": 20, \"L1\": 0.0063661977236758134},\n"
            "{\"q\": 0, \"error\": \"q must be greater than 0, \\\"really\\\"\"}\n]\n");
}

TEST(TableWriter, SeparatorInTsvAndCsvButNotJson) {
  EXPECT_NE(Write(TableFormat::kTsv, ',').find("20\t0,0063661977236758134\n"), std::string::npos);
  // A comma inside a CSV number needs quotes.
  EXPECT_NE(Write(TableFormat::kCsv, ',').find("20,\"0,0063661977236758134\"\n"),
            std::string::npos);
  // JSON's grammar allows only a point in a number, so the separator must not reach it.
  EXPECT_NE(Write(TableFormat::kJson, ',').find("0.0063661977236758134"), std::string::npos);
}

TEST(TableWriter, MissingNumbersAndEmptyTables) {
  std::string out;
  TableWriter writer(TableFormat::kJson, {{"Ff", "kHz"}}, '.', out);
  // With no row between Begin and End the array closes on one line, without the line breaks that
  // rows bring.
  writer.Begin();
  writer.End();
  EXPECT_EQ(out, "[]\n");
  out.clear();
  writer.Begin();
  // An empty machine string stands for a missing number and becomes null, as JSON has no NaN.
  const std::vector<TableCell> row = {{"NAN", ""}};
  writer.Row(row);
  writer.ErrorRow({}, "bad");
  writer.End();
  EXPECT_EQ(out, "[\n{\"Ff\": null},\n{\"error\": \"bad\"}\n]\n");
}

// A text column writes its words in every format: a JSON string, never a
// number, and no decimal separator put into it.
TEST(TableWriter, TextColumnsHoldWordsInEveryFormat) {
  const auto write = [](TableFormat format) {
    std::string out;
    TableWriter writer(format, {{"part", "", true}, {"value", "A"}}, ',', out);
    writer.Begin();
    // The word holds a point that a comma separator would turn into "1,5" if it were handled as a
    // number, and "ignored" would show up if the machine string were used.
    const std::vector<TableCell> row = {{"Choke, \"1.5\"", "ignored"}, {"3.9 A", "3.9"}};
    writer.Row(row);
    writer.End();
    return out;
  };
  EXPECT_EQ(write(TableFormat::kText), "Choke, \"1.5\"\t3.9 A\n");
  EXPECT_EQ(write(TableFormat::kTsv), "part\tvalue (A)\nChoke, \"1.5\"\t3,9\n");
  EXPECT_EQ(write(TableFormat::kCsv), "part,value (A)\n\"Choke, \"\"1.5\"\"\",\"3,9\"\n");
  EXPECT_EQ(write(TableFormat::kJson),
            "[\n{\"part\": \"Choke, \\\"1.5\\\"\", \"value\": 3.9}\n]\n");
}

// The warnings column: joined in tsv and csv (quoted there, as they hold
// commas), an array in JSON, empty when none; text and error rows have none.
std::string WriteWarned(TableFormat format) {
  std::string out;
  TableWriter writer(format, kColumns, ',', out, {.warnings = true});
  writer.Begin();
  const std::vector<TableCell> row = {{"20", "20"}, {"6,366 mH", "0.0063661977236758134"}};
  const std::vector<std::string> warnings = {"peak of 16,4 dB", "a \"full\" load"};
  writer.Row(row, warnings);
  // A row without warnings still ends in an empty field, a trailing tab or comma, so its field
  // count matches the header; JSON gets an empty array.
  writer.Row(row);
  writer.ErrorRow({}, "bad");
  writer.End();
  return out;
}

TEST(TableWriter, WarningsFollowTheCellsInMachineFormats) {
  EXPECT_EQ(WriteWarned(TableFormat::kTsv),
            "q\tL1 (H)\twarnings\n"
            "20\t0,0063661977236758134\tpeak of 16,4 dB; a \"full\" load\n"
            "20\t0,0063661977236758134\t\n"
            "error\tbad\n");
  EXPECT_EQ(WriteWarned(TableFormat::kCsv),
            "q,L1 (H),warnings\n"
            "20,\"0,0063661977236758134\",\"peak of 16,4 dB; a \"\"full\"\" load\"\n"
            "20,\"0,0063661977236758134\",\n"
            "error,bad\n");
  EXPECT_EQ(WriteWarned(TableFormat::kJson),
            "[\n{\"q\": 20, \"L1\": 0.0063661977236758134, \"warnings\": [\"peak of 16,4 dB\", \"a "
            "\\\"full\\\" load\"]},\n"
            "{\"q\": 20, \"L1\": 0.0063661977236758134, \"warnings\": []},\n"
            "{\"error\": \"bad\"}\n]\n");
  EXPECT_EQ(WriteWarned(TableFormat::kText), "20\t6,366 mH\n20\t6,366 mH\nerror\tbad\n");
}

TEST(TableWriter, JsonEscapingKeepsUtf8AndReadsOtherBytesAsLatin1) {
  EXPECT_EQ(JsonEscaped("a\"b\\c\n\x01"), "a\\\"b\\\\c\\u000a\\u0001");
  EXPECT_EQ(JsonEscaped("\xC3\xA4"), "\xC3\xA4");                   // ä in UTF-8 stays
  // E4 would open a three-byte sequence, but the quote after it cannot continue one, so the byte
  // is taken by itself as U+00E4.
  EXPECT_EQ(JsonEscaped("'\xE4'"), "'\\u00e4'");                    // ä in Latin-1
  EXPECT_EQ(JsonEscaped("\xC3"), "\\u00c3");                        // cut-off sequence
  // These bytes would decode to U+D800, which UTF-8 does not allow, so each is escaped singly.
  EXPECT_EQ(JsonEscaped("\xED\xA0\x80"), "\\u00ed\\u00a0\\u0080");  // a surrogate
}

}  // namespace
}  // namespace quembrel::design
