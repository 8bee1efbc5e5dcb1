// Work computed on several threads and handed back in order: the sweep's
// points against EvaluateDesign one at a time, and the block machinery's
// drains and failures.
#include "design/sweep/ordered_parallel.h"

#include <cstdint>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "design/sweep/sweep.h"
#include "design/sweep/sweep_evaluator.h"
#include "design/table/design_table.h"
#include "design/text/engineering_notation.h"

namespace quembrel::design {
namespace {

// A point as a program sees it: every cell's text and number, or the error.
std::string Seen(std::uint32_t index, double value, const DesignRow* row, const DesignError* error,
                 const std::optional<ESeries>& series) {
  std::string seen = std::to_string(index) + " " + ShortestText(value) + ":";
  if (row == nullptr) return seen + " error " + error->what();
  std::vector<TableCell> cells;
  DesignCells(*row, series, '.', cells);
  for (const TableCell& cell : cells) seen += " " + cell.human + "|" + cell.number;
  return seen;
}

// Several blocks of points, q from 0.5 so that the first ones are refused
// and the refusals end inside a block; with parts and ratings, and without.
TEST(ParallelSweep, VisitsEveryPointInOrderOnTheCallingThreadAsOneByOne) {
  const DesignInputs inputs = {2, 100, 8, 12, 20, 2};
  for (const bool ratings : {true, false}) {
    DesignOptions options;
    options.ratings = ratings;
    if (ratings) options.series = ESeries::kE24;
    const Sweep sweep = ParseSweep("q=0.5:40:5000");
    std::vector<std::string> expected;
    DesignInputs point = inputs;
    for (std::uint32_t i = 0; i < sweep.count; ++i) {
      At(point, sweep.input) = sweep.Point(i);
      try {
        const DesignRow row = EvaluateDesign(point, options);
        expected.push_back(Seen(i, sweep.Point(i), &row, nullptr, options.series));
      } catch (const DesignError& error) {
        expected.push_back(Seen(i, sweep.Point(i), nullptr, &error, options.series));
      }
    }
    std::vector<std::string> seen;
    bool elsewhere = false;
    const std::thread::id caller = std::this_thread::get_id();
    EvaluateSweep(inputs, sweep, options, [&](const SweepPoint& p) {
      elsewhere |= std::this_thread::get_id() != caller;
      seen.push_back(Seen(p.index, p.value, p.row, p.error, options.series));
    });
    ASSERT_EQ(seen.size(), expected.size());
    for (std::size_t i = 0; i < seen.size(); ++i) ASSERT_EQ(seen[i], expected[i]) << i;
    EXPECT_FALSE(elsewhere);
    EXPECT_NE(expected.front().find("error q must be greater than 1"), std::string::npos);
    EXPECT_EQ(expected.back().find("error"), std::string::npos);
  }
}

struct Counted {
  int value = 0;
};

// Items squared on the threads; consume records them and the thread it ran on.
class OrderedBlocksTest : public testing::Test {
 protected:
  OrderedBlocks<int, Counted> Blocks(int fail_at = -1) {
    return OrderedBlocks<int, Counted>(
        [fail_at](const int& item, Counted& result) {
          if (item == fail_at) throw std::runtime_error("item " + std::to_string(item));
          result.value = item * item;
        },
        [this](const int& item, Counted& result) {
          consumed_.push_back(item);
          if (result.value != item * item) wrong_.push_back(item);
          if (std::this_thread::get_id() != caller_) elsewhere_ = true;
        },
        100, 3);
  }

  std::vector<int> consumed_;
  std::vector<int> wrong_;
  bool elsewhere_ = false;
  std::thread::id caller_ = std::this_thread::get_id();
};

std::vector<int> Upto(int count) {
  std::vector<int> items;
  for (int i = 0; i < count; ++i) items.push_back(i);
  return items;
}

TEST_F(OrderedBlocksTest, DrainConsumesEverythingAddedSoFar) {
  auto blocks = Blocks();
  int added = 0;
  // Drains inside a block, on a block's end, with nothing new, and after
  // several blocks.
  for (const int drain_at : {37, 200, 200, 555}) {
    while (added < drain_at) blocks.Add() = added++;
    blocks.Drain();
    EXPECT_EQ(consumed_, Upto(drain_at));
  }
  while (added < 1555) blocks.Add() = added++;
  blocks.Finish();
  EXPECT_EQ(consumed_, Upto(1555));
  EXPECT_TRUE(wrong_.empty());
  EXPECT_FALSE(elsewhere_);
}

TEST_F(OrderedBlocksTest, AComputeFailureIsThrownInItsTurn) {
  auto blocks = Blocks(1234);
  try {
    for (int i = 0; i < 3000; ++i) blocks.Add() = i;
    blocks.Finish();
    FAIL() << "no exception";
  } catch (const std::runtime_error& error) {
    EXPECT_STREQ(error.what(), "item 1234");
  }
  EXPECT_EQ(consumed_, Upto(1234));
  EXPECT_TRUE(wrong_.empty());
}

}  // namespace
}  // namespace quembrel::design
