// A program that talks to quembrel-calc --batch through pipes: it writes one
// line, waits for the answer, and only then writes the next.
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tool_conversation.h"
#include "tool_runner.h"

namespace {

class BatchConversation : public testing::Test {
 protected:
  // Starts quembrel-calc --batch with the options given.
  void Start(std::vector<std::string> options) {
    tool_ = std::make_unique<ToolConversation>(std::move(options));
    ASSERT_TRUE(tool_->Started());
  }
  void Say(const std::string& line) { ASSERT_TRUE(tool_->Say(line)); }
  std::string Answer() { return tool_->Answer(); }
  int EndOfInput() { return tool_->EndOfInput(); }

 private:
  std::unique_ptr<ToolConversation> tool_;
};

TEST_F(BatchConversation, AnswersEachLineBeforeTheNextIsWritten) {
  Start({});
  Say("2\t100\t8\t12\t20\t2\n");
  EXPECT_EQ(Answer(), "6.00\t20000.00\t0.03\t43.64\n");
  Say("# a comment has no answer\n3\t150\t336\t375\t357\t21\n");
  EXPECT_EQ(Answer(), "17.86\t35555.55\t0.05\t23.78\n");
  Say("abc\n");
  EXPECT_EQ(Answer(), "error\tline 4: Expected 6 tab-separated fields, found 1.\n");

  EXPECT_EQ(EndOfInput(), 1);  // the "abc" line failed
}

// The design's rows are computed on other threads, in blocks: a block must
// not wait for lines that have not come.
TEST_F(BatchConversation, DesignRowsAnswerEachLineBeforeTheNextIsWritten) {
  const std::vector<std::string> options = {"--si", "--decimal-separator", "."};
  // Each answer as a batch of the lines so far gives it last.
  const auto alone = [&options](const std::string& lines) {
    std::vector<std::string> arguments = options;
    arguments.insert(arguments.begin(), "--batch");
    const std::string out = RunTool(ToolRun(arguments, lines)).out;
    return out.substr(out.rfind('\n', out.size() - 2) + 1);
  };
  const std::string design = "2\t100\t8\t12\t20\t2\n", refused = "2\t100\t8\t12\t0.5\t2\n";
  const std::string comment = "# a comment has no answer\n";
  ASSERT_NE(alone(design).find("6.632 mH"), std::string::npos) << alone(design);
  ASSERT_TRUE(
      alone(design + comment + refused).starts_with("error\tline 3: q must be greater than 1"))
      << alone(design + comment + refused);

  Start(options);
  // The columns' names come before the first line is written.
  EXPECT_TRUE(Answer().starts_with("Rn\tL1\tC1\tFf\t"));
  Say(design);
  EXPECT_EQ(Answer(), alone(design));
  Say(comment + refused);
  EXPECT_EQ(Answer(), alone(design + comment + refused));
  Say("abc\n");
  EXPECT_EQ(Answer(), "error\tline 4: Expected 6 tab-separated fields, found 1.\n");

  EXPECT_EQ(EndOfInput(), 1);
}

}  // namespace
