// A design kept in a file: what is written comes back member for member, a
// damaged or newer file says why and changes nothing, and the text is the
// same whatever the process locale.
#include "design/session/design_file.h"

#include <clocale>
#include <string>

#include <gtest/gtest.h>

namespace quembrel::design {
namespace {

// Every member away from its default, so that a member left out of the
// writer or the reader shows.
SessionRequest Everything() {
  SessionRequest r;
  // The order is the one the writer names in the file: m, fc, Em1, Eo, q, In. So "2,5" at index 5
  // is In, the one text here with a comma to convert.
  r.texts = {"2", "100", "8", "12 V", "20", "2,5"};
  r.series = ESeries::kE24;
  r.rectifier = RectifierChoice::kBridge;
  r.mains = "60";
  // In file order: winding resistance, leakage inductance, diode drop, diode resistance, choke
  // resistance. The fourth holds a quote and a backslash, which JSON must escape, and "0.8 V"
  // keeps a point although the separator is a comma.
  r.source = {"120 mOhm", "0,3m", "0.8 V", "x\"\\y", "0,18"};
  r.esr = "30m";
  r.damping_peak = "4,5";
  r.separator = ',';
  return r;
}

// Leaves out separator and chart, which belong to the reader and not to the file's design: a
// reader with "." keeps its "." after opening a "," file. The checks are EXPECTs, so one run
// reports each member that differs.
void ExpectSameDesign(const SessionRequest& a, const SessionRequest& b) {
  EXPECT_EQ(a.texts, b.texts);
  EXPECT_EQ(a.series, b.series);
  EXPECT_EQ(a.rectifier, b.rectifier);
  EXPECT_EQ(a.mains, b.mains);
  EXPECT_EQ(a.source, b.source);
  EXPECT_EQ(a.esr, b.esr);
  EXPECT_EQ(a.damping_peak, b.damping_peak);
}

TEST(DesignFile, GivesBackEveryMemberAsTyped) {
  const SessionRequest saved = Everything();
  SessionRequest opened;
  // The same separator as the saved design, so no text is converted. With "." here "2,5" would
  // come back as "2.5" and the comparison would fail.
  opened.separator = ',';
  opened.chart = ChartKind::kGain;
  ASSERT_EQ(ReadDesignFile(DesignFileText(saved), opened), std::nullopt);
  ExpectSameDesign(opened, saved);
  // How the design is looked at is not the design's.
  EXPECT_EQ(opened.chart, ChartKind::kGain);

  // No series and the other choices round-trip too.
  SessionRequest plain;
  plain.rectifier = RectifierChoice::kIdeal;
  // Reads into the request that still holds E24 and the bridge from the first read, so a null
  // series has to clear the old one and not merely be skipped.
  ASSERT_EQ(ReadDesignFile(DesignFileText(plain), opened), std::nullopt);
  EXPECT_EQ(opened.series, std::nullopt);
  EXPECT_EQ(opened.rectifier, RectifierChoice::kIdeal);
}

TEST(DesignFile, ConvertsTheTextsToTheReadersSeparator) {
  SessionRequest opened;  // a "." reader
  ASSERT_EQ(ReadDesignFile(DesignFileText(Everything()), opened), std::nullopt);
  EXPECT_EQ(opened.texts[5], "2.5");
  EXPECT_EQ(opened.source[1], "0.3m");
  // Holding the reader's separator already, a text is left as typed.
  EXPECT_EQ(opened.source[2], "0.8 V");
  EXPECT_EQ(opened.damping_peak, "4.5");
  // The file says "," but the reader's own setting stands; the texts are brought to it, not the
  // other way round.
  EXPECT_EQ(opened.separator, '.');
}

TEST(DesignFile, IsTheFormatItsHeaderShows) {
  SessionRequest r;
  r.texts = {"2", "100", "8", "12", "20", "2"};
  // Compares the whole text, so member order, spacing and line breaks are fixed too. The tests
  // below search for pieces such as "q": "20" with exactly this spacing.
  EXPECT_EQ(DesignFileText(r),
            "{\n"
            "  \"quembrel_design\": 1,\n"
            "  \"decimal_separator\": \".\",\n"
            "  \"inputs\": {\"m\": \"2\", \"fc\": \"100\", \"Em1\": \"8\", \"Eo\": \"12\", "
            "\"q\": \"20\", \"In\": \"2\"},\n"
            "  \"series\": null,\n"
            "  \"rectifier\": \"given\",\n"
            "  \"mains\": \"50\",\n"
            "  \"source\": {\"winding_resistance\": \"0\", \"leakage_inductance\": \"0\", "
            "\"diode_drop\": \"0\", \"diode_resistance\": \"0\", \"choke_resistance\": \"0\"},\n"
            "  \"esr\": \"0\",\n"
            "  \"damping_peak\": \"6\"\n"
            "}\n");
}

// A member replaced in the good file (or the text cut), and what reading says.
TEST(DesignFile, RefusesADamagedFileSayingWhyAndChangesNothing) {
  const std::string good = DesignFileText(Everything());
  // Returns a changed copy, so the cases don't affect one another. A piece that isn't found is
  // reported by its text first, because replacing at npos then throws std::out_of_range.
  const auto replaced = [&good](const std::string& from, const std::string& to) {
    std::string text = good;
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Byte offsets count from 0 in the damaged text. For the array case, "series" with its quotes is
  // 8 bytes long, so its colon is at 8 in the good file and at 9 after the inserted bracket. For
  // the bad bytes in "30m", the quote, 3 and 0 come first, giving 3.
  const struct {
    std::string text;
    std::string reason;
  } cases[] = {
      {"", "not JSON: unexpected end at byte 0"},
      {good.substr(0, 60), "not JSON: unexpected end at byte 60"},
      {"quembrel", "not JSON: unexpected 'q' at byte 0"},
      {good + "{}", "not JSON: text after the value at byte " + std::to_string(good.size())},
      {"[1, 2]", "a design file holds one JSON object"},
      {"{\"inputs\": {}}", "the member 'quembrel_design' is missing"},
      {replaced("\"quembrel_design\": 1", "\"quembrel_design\": 2"),
       "the design file's format is version 2; this program reads version 1"},
      {replaced("\"quembrel_design\": 1", "\"quembrel_design\": \"1\""),
       "the member 'quembrel_design' must be the format's version, a whole number"},
      {replaced("\"quembrel_design\": 1", "\"quembrel_design\": 1.5"),
       "the member 'quembrel_design' must be the format's version, a whole number"},
      {replaced("\"q\": \"20\"", "\"q\": 20"), "the member 'inputs.q' must be a text"},
      {replaced("\"q\": \"20\", ", ""), "the member 'inputs.q' is missing"},
      {replaced("\"inputs\": {", "\"inputs\": [{"),
       "not JSON: unexpected ':' at byte " + std::to_string(good.find("\"series\"") + 9)},
      {replaced("\"series\": \"E24\"", "\"series\": 24"),
       "the member 'series' must be a text or null"},
      {replaced("\"series\": \"E24\"", "\"series\": \"E5\""),
       "the member 'series' names no standard series: 'E5'"},
      {replaced("\"rectifier\": \"bridge\"", "\"rectifier\": \"bridges\""),
       "the member 'rectifier' names no rectifier: 'bridges'"},
      {replaced("\"diode_drop\": \"0.8 V\", ", ""), "the member 'source.diode_drop' is missing"},
      {replaced("\"source\": {", "\"source\": 0, \"x\": {"),
       "the member 'source' must be an object"},
      {replaced("\"esr\": \"30m\"", "\"esr\": null"), "the member 'esr' must be a text"},
      {replaced("\"decimal_separator\": \",\"", "\"decimal_separator\": \",,\""),
       "the member 'decimal_separator' must be one character, not ',,'"},
      // Read back as Latin-1, it would not be the text it was.
      {replaced("\"30m\"", "\"30\xb5\""),
       "not JSON: a text that is not UTF-8 at byte " + std::to_string(good.find("\"30m") + 3)},
      {replaced("\"30m\"", "\"30\nm\""),
       "not JSON: a control character in a text at byte " + std::to_string(good.find("\"30m") + 3)},
  };
  for (const auto& c : cases) {
    SessionRequest request;
    // Texts that no case's file contains, so that even a partly stored design shows. The null esr,
    // for one, comes after valid inputs in the file, and those must not have been stored when it
    // is refused.
    request.texts = {"a", "b", "c", "d", "e", "f"};
    const SessionRequest before = request;
    const auto error = ReadDesignFile(c.text, request);
    ASSERT_TRUE(error.has_value()) << c.text;
    EXPECT_EQ(error->what(), c.reason) << c.text;
    EXPECT_EQ(error->kind(), DesignError::Kind::kFile);
    ExpectSameDesign(request, before);
  }
}

TEST(DesignFile, IgnoresMembersItDoesNotKnow) {
  std::string text = DesignFileText(Everything());
  // The unknown member holds an array with a text, an object, null, true and a negative number
  // with an exponent, so skipping it takes a full parse of nested values. It goes in before a
  // known member, which must still be found afterwards.
  text.insert(text.find("\"esr\""), "\"notes\": [\"later\", {\"a\": null}, true, -1e3],\n  ");
  SessionRequest opened;
  opened.separator = ',';
  ASSERT_EQ(ReadDesignFile(text, opened), std::nullopt);
  ExpectSameDesign(opened, Everything());
}

TEST(DesignFile, ReadsEscapesAndKeepsUtf8) {
  SessionRequest r;
  r.texts = {"2 \u00b5", "100", "8", "12", "20", "2"};
  std::string text = DesignFileText(r);
  text.replace(text.find("\"100\""), 5, "\"\\u0031\\u00b5\\ud83d\\ude00\"");
  SessionRequest opened;
  ASSERT_EQ(ReadDesignFile(text, opened), std::nullopt);
  EXPECT_EQ(opened.texts[0], "2 \u00b5");
  EXPECT_EQ(opened.texts[1], "1\u00b5\U0001F600");
}

// Qt sets the user's locale in the designer: the file must not follow it.
TEST(DesignFile, IsTheSameTextInACommaLocale) {
  // Written before the locale changes, as the reference for the text and for what reading it
  // gives.
  const std::string in_c = DesignFileText(Everything());
  SessionRequest in_c_opened;
  ASSERT_EQ(ReadDesignFile(in_c, in_c_opened), std::nullopt);
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr)
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  // Restores the locale in a destructor, so it also happens when the ASSERT below leaves the test
  // early; the locale is process-wide and would otherwise carry over to later tests. A skip
  // returns before this point, with the locale unchanged.
  struct BackToC {
    ~BackToC() { std::setlocale(LC_ALL, "C"); }
  } back;
  EXPECT_EQ(DesignFileText(Everything()), in_c);
  SessionRequest opened;
  ASSERT_EQ(ReadDesignFile(in_c, opened), std::nullopt);
  ExpectSameDesign(opened, in_c_opened);
  std::string versioned = in_c;
  // The first ": 1," is the version's. 1e0 is still the whole number 1, so it must be accepted,
  // unlike 1.5 above, and with the comma locale in force.
  versioned.replace(versioned.find(": 1,"), 4, ": 1e0,");
  EXPECT_EQ(ReadDesignFile(versioned, opened), std::nullopt);
}

}  // namespace
}  // namespace quembrel::design
