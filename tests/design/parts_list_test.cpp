// The parts list: which parts a design has, each rating the design table's
// own figure, and the list as text and as a table.
#include "design/table/parts_list.h"

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "design/model/filter_ratings.h"
#include "design/model/source.h"
#include "design/table/design_table.h"

namespace quembrel::design {
namespace {

constexpr double kNone = NAN;

struct PartsCase {
  const char* name;
  DesignInputs inputs;
  std::optional<ESeries> series;
  double damping_target_dB;
  std::optional<RectifierKind> source;
  double leakage;           // H, with a source
  double choke_resistance;  // ohm
  // Each part and its keys in order: "Choke: L1 In IL_peak ...".
  std::vector<std::string> parts;
};

std::ostream& operator<<(std::ostream& os, const PartsCase& c) { return os << c.name; }

DesignRow Evaluate(const PartsCase& c) {
  DesignOptions options;
  options.series = c.series;
  options.damping_target_dB = c.damping_target_dB;
  if (c.source) {
    SourceParameters source;
    source.kind = *c.source;
    source.winding_resistance = 0.12;
    source.leakage_inductance = c.leakage;
    source.diode_drop = 0.8;
    options.source = source;
    options.choke_resistance = c.choke_resistance;
  }
  return EvaluateDesign(c.inputs, options);
}

std::vector<std::string> Parts(const PartsList& list) {
  std::vector<std::string> parts;
  for (std::size_t i = 0; i < list.rows.size(); ++i) {
    const PartsListRow& row = list.rows[i];
    if (i == 0 || list.rows[i - 1].part != row.part) parts.push_back(row.part + ":");
    parts.back() += " " + row.key;
  }
  return parts;
}

const std::string kTransformer =
    "Transformer: phase_windings V_secondary_rms I_secondary_rms "
    "S_transformer";
const std::string kDiodes = "Diodes: diodes V_reverse ID_avg ID_rms ID_peak ID_power_on";
const std::string kRd = "Damping resistor Rd: Rd P_Rd E_Rd_power_on";
const std::string kCd = "Damping capacitor Cd: Cd VCd_rated VCd_max ICd_rms";
const std::string kBleeder = "Bleeder: R_bleeder P_bleeder";

const PartsCase kCases[] = {
    {"minimums_with_a_damping_branch",
     {2, 100, 8, 12, 20, 2},
     std::nullopt,
     6,
     std::nullopt,
     0,
     0,
     {"Choke: L1 In IL_peak IL_rms IL_power_on_damped W_L", "Capacitor: C1 VC_rated VC_max IC_rms",
      kRd, kCd, kBleeder}},
    // Above the peak the target asks for no branch: neither Rd nor Cd, and
    // the choke's power-on current is that of L and C alone.
    {"standard_parts_without_a_branch",
     {2, 100, 8, 12, 20, 2},
     ESeries::kE12,
     20,
     std::nullopt,
     0,
     0,
     {"Choke: L In IL_peak IL_rms IL_power_on W_L", "Capacitor: C VC_rated VC_max IC_rms",
      kBleeder}},
    {"a_bridge_with_its_choke_resistance",
     {kNone, kNone, kNone, 12, 20, 2},
     ESeries::kE12,
     6,
     RectifierKind::kBridge,
     0.3e-3,
     0.1,
     {kTransformer, kDiodes, "Choke: L In IL_peak IL_rms IL_power_on_damped W_L R_choke",
      "Capacitor: C VC_rated VC_max IC_rms", kRd, kCd, kBleeder}},
    // The leakage alone keeps the current continuous: L1 is 0, no choke.
    {"no_choke_where_the_leakage_suffices",
     {kNone, kNone, kNone, 48, 20, 10},
     std::nullopt,
     6,
     RectifierKind::kBridge6,
     0.2e-3,
     0,
     {kTransformer, kDiodes, "Capacitor: C1 VC_rated VC_max IC_rms", kRd, kCd, kBleeder}},
};

class PartsListCases : public testing::TestWithParam<PartsCase> {};

TEST_P(PartsListCases, ListsThePartsThatApplyWithTheirRatings) {
  const PartsCase& c = GetParam();
  const DesignRow row = Evaluate(c);
  EXPECT_EQ(Parts(MakePartsList(row, c.series, '.', c.choke_resistance)), c.parts);
}

// Every rating that is a figure of the design table is that figure's cell,
// both forms, with its unit: the list formats nothing the table has.
TEST_P(PartsListCases, EachFigureIsTheDesignTablesOwnCell) {
  const PartsCase& c = GetParam();
  const DesignRow row = Evaluate(c);
  const std::vector<TableColumn> columns = DesignColumns(c.series, false, row.source.has_value());
  std::vector<TableCell> cells;
  DesignCells(row, c.series, ',', cells);
  const PartsList list = MakePartsList(row, c.series, ',', c.choke_resistance);
  std::size_t figures = 0;
  for (const PartsListRow& part : list.rows) {
    EXPECT_FALSE(part.rating.empty()) << part.key;
    for (std::size_t i = 0; i < columns.size(); ++i) {
      if (columns[i].key != part.key) continue;
      ++figures;
      EXPECT_EQ(part.unit, columns[i].unit) << part.key;
      EXPECT_EQ(part.cell.human, cells[i].human) << part.key;
      EXPECT_EQ(part.cell.number, cells[i].number) << part.key;
    }
  }
  // All but the list's own rows (In, R_choke, the counts, VCd_rated).
  std::size_t own = 0;
  for (const PartsListRow& part : list.rows)
    for (const char* key : {"In", "R_choke", "phase_windings", "diodes", "VCd_rated"})
      own += part.key == key;
  EXPECT_EQ(figures + own, list.rows.size());
}

INSTANTIATE_TEST_SUITE_P(Designs, PartsListCases, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<PartsCase>& info) {
                           return std::string(info.param.name);
                         });

const PartsListRow* Find(const PartsList& list, std::string_view key) {
  for (const PartsListRow& row : list.rows)
    if (row.key == key) return &row;
  return nullptr;
}

TEST(PartsList, TheListsOwnRowsFollowTheDesignAndTheSource) {
  const DesignRow row = Evaluate(kCases[2]);
  const PartsList list = MakePartsList(row, ESeries::kE12, ',', 0.1);
  const auto cell = [&list](std::string_view key) {
    const PartsListRow* found = Find(list, key);
    return found ? found->cell : TableCell{"missing", "missing"};
  };
  EXPECT_EQ(cell("In").human, "2 A");
  EXPECT_EQ(cell("In").number, "2");
  EXPECT_EQ(cell("R_choke").human, "100 mOhm");
  EXPECT_EQ(cell("R_choke").number, "0.1");
  EXPECT_EQ(cell("diodes").number, "4");
  EXPECT_EQ(cell("phase_windings").number, "1");
  // Cd's rated voltage by the capacitor's rule, from its own highest voltage
  // (20.07 V), not the capacitor's (24.26 V, rated 25 V as well).
  ASSERT_TRUE(row.ratings.damping);
  EXPECT_NEAR(row.ratings.damping->VCd_max, 20.07, 0.01);
  EXPECT_EQ(cell("VCd_rated").number, "25");
  EXPECT_EQ(cell("VCd_rated").human, "25 V");

  // The count and the windings by the kind.
  for (const auto& [kind, diodes, windings] : {std::tuple{RectifierKind::kHalfWave, "2", "1"},
                                               {RectifierKind::kCentreTap, "2", "2"},
                                               {RectifierKind::kStar3, "3", "3"},
                                               {RectifierKind::kBridge6, "6", "3"}}) {
    PartsCase c = kCases[2];
    c.source = kind;
    const PartsList other = MakePartsList(Evaluate(c), c.series, '.');
    ASSERT_TRUE(Find(other, "diodes") && Find(other, "phase_windings")) << diodes;
    EXPECT_EQ(Find(other, "diodes")->cell.number, diodes) << RectifierKindName(kind);
    EXPECT_EQ(Find(other, "phase_windings")->cell.number, windings) << RectifierKindName(kind);
    EXPECT_EQ(Find(other, "R_choke"), nullptr);  // not given
  }
}

// A row that leads with the mains' fc and Em1, or ends with the losses'
// figures, lists each rating from its own cell, not its neighbour's; the
// losses add the choke's dissipation.
TEST(PartsList, TheMainsAndTheLossesKeepEachFigureInItsCell) {
  for (const auto& [mains, losses] : {std::pair{true, false}, {false, true}, {true, true}}) {
    DesignOptions options;
    if (mains) options.mains_hz = 50;
    if (losses) options.choke_resistance = 0.18, options.esr = 0.03;
    const DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, options);
    const std::vector<TableColumn> columns =
        DesignColumns(std::nullopt, false, false, row.supply.has_value(), LossFigures(row));
    std::vector<TableCell> cells;
    DesignCells(row, std::nullopt, '.', cells);
    ASSERT_EQ(cells.size(), columns.size());
    const PartsList list = MakePartsList(row, std::nullopt, '.', options.choke_resistance);
    for (const PartsListRow& part : list.rows)
      for (std::size_t i = 0; i < columns.size(); ++i)
        if (columns[i].key == part.key) {
          EXPECT_EQ(part.cell.human, cells[i].human) << part.key << " mains " << mains;
        }
    const PartsListRow* l1 = Find(list, "L1");
    ASSERT_NE(l1, nullptr);
    EXPECT_NE(l1->cell.human.find(" mH"), std::string::npos) << l1->cell.human;
    EXPECT_EQ(Find(list, "P_choke") != nullptr, losses);
  }
}

TEST(PartsList, SaysWhetherTheValuesAreStandardOrTheMinimums) {
  const DesignRow minimums = Evaluate(kCases[0]);
  const PartsList a = MakePartsList(minimums, std::nullopt, '.');
  EXPECT_EQ(a.values,
            "the design's minimums L1 and C1, not standard values, and the ratings for them");
  EXPECT_EQ(Find(a, "L1")->rating, "inductance, the design's minimum");
  EXPECT_EQ(Find(a, "Rd")->rating, "resistance, the optimum");

  const DesignRow standard = Evaluate(kCases[1]);
  const PartsList b = MakePartsList(standard, ESeries::kE12, '.');
  EXPECT_EQ(b.values, "standard E12 values, and the ratings for them");
  EXPECT_EQ(Find(b, "L")->rating, "inductance, standard (E12)");
  EXPECT_EQ(Find(b, "L")->cell.human, "8.2 mH");  // at or above L_rec
  EXPECT_EQ(Find(b, "C")->rating, "capacitance, standard (E12)");
  EXPECT_EQ(Find(b, "L1"), nullptr);
}

// Above 630 V neither capacitor has a standard rating: no number, and the
// text says why (JSON writes null).
TEST(PartsList, AboveTheHighestRatingThereIsNoNumberAndTheTextSaysWhy) {
  const DesignRow row = EvaluateDesign({6, 300, 30.9, 540, 10, 20}, {});
  ASSERT_TRUE(row.ratings.damping);
  ASSERT_GT(row.ratings.damping->VCd_max, 630);
  const PartsList list = MakePartsList(row, std::nullopt, '.');
  for (const char* key : {"VC_rated", "VCd_rated"}) {
    ASSERT_NE(Find(list, key), nullptr) << key;
    EXPECT_EQ(Find(list, key)->cell.human, "above 630 V: no standard rating") << key;
    EXPECT_EQ(Find(list, key)->cell.number, "") << key;
  }
  EXPECT_NE(PartsListTable(list, TableFormat::kJson, '.')
                .find("\"key\": \"VCd_rated\", \"rating\": \"rated voltage, next standard\", "
                      "\"value\": null, \"unit\": \"V\""),
            std::string::npos);
}

TEST(PartsList, NoBleederWhereNoneIsNeeded) {
  DesignRow row = EvaluateDesign({2, 100, 8, 12, 20, 2}, {});
  // Conduction continuous without any load: the figure table has no bleeder.
  row.ratings.In_min = 0;
  row.ratings.R_bleeder = std::numeric_limits<double>::infinity();
  row.ratings.P_bleeder = 0;
  const PartsList list = MakePartsList(row, std::nullopt, '.');
  EXPECT_EQ(Find(list, "R_bleeder"), nullptr);
  EXPECT_EQ(Find(list, "P_bleeder"), nullptr);
  EXPECT_NE(Find(list, "IC_rms"), nullptr);
}

// The text sets each part's rows under it and aligns by characters, so a
// value in UTF-8 (µ) lines up with ASCII ones.
TEST(PartsList, TextGroupsThePartsAndAlignsByCharacters) {
  PartsList list;
  list.values = "a fixture";
  list.rows = {{"Choke", "L", "inductance", "H", {"6.8 \xC2\xB5H", "6.8e-06"}},
               {"Choke", "IL_peak", "peak current", "A", {"3.945 A", "3.945"}},
               {"Bleeder resistor", "R", "resistance", "Ohm", {"6 Ohm", "6"}}};
  EXPECT_EQ(PartsListTable(list, TableFormat::kText, '.'),
            "Parts list: a fixture\n"
            "Choke              L = 6.8 \xC2\xB5H          inductance\n"
            "                   IL_peak = 3.945 A   peak current\n"
            "Bleeder resistor   R = 6 Ohm           resistance\n");
  EXPECT_EQ(PartsListTable(list, TableFormat::kCsv, ','),
            "part,key,rating,value,unit\n"
            "Choke,L,inductance,\"6,8e-06\",H\n"
            "Choke,IL_peak,peak current,\"3,945\",A\n"
            "Bleeder resistor,R,resistance,6,Ohm\n");
}

}  // namespace
}  // namespace quembrel::design
