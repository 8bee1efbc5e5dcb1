// Files written whole or not at all, on real file systems: a replaced file
// keeps its mode and its links, and a failure leaves the old file byte for
// byte, no temporary file beside it, and the system's reason.
#include "design/io/file_output.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include <gtest/gtest.h>

#include "test_mount.h"

namespace {

using quembrel::design::DesignError;
using quembrel::design::WriteFileWhole;
using quembrel::testing::ReadBytes;
using quembrel::testing::TestMount;
using quembrel::testing::WriteBytes;

const std::string kOld = "the old file, which must survive\n";

TEST(WriteFileWhole, ReplacesAFileKeepingItsModeAndItsLink) {
  TestMount mount(64 * 1024);
  if (!mount.Ok()) GTEST_SKIP() << mount.Reason();
  const std::string target = mount.Path() + "/table.csv";
  ASSERT_TRUE(WriteBytes(target, kOld));
  ASSERT_EQ(chmod(target.c_str(), 0640), 0);
  ASSERT_EQ(symlink("table.csv", (mount.Path() + "/link.csv").c_str()), 0);
  const std::string bytes(20000, 'x');

  EXPECT_EQ(WriteFileWhole(mount.Path() + "/link.csv", bytes), std::nullopt);
  EXPECT_EQ(ReadBytes(target), bytes);
  struct stat status {};
  ASSERT_EQ(lstat((mount.Path() + "/link.csv").c_str(), &status), 0);
  EXPECT_TRUE(S_ISLNK(status.st_mode));
  ASSERT_EQ(stat(target.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  EXPECT_EQ(mount.Names(), (std::vector<std::string>{"link.csv", "table.csv"}));

  // A new file, empty bytes included.
  EXPECT_EQ(WriteFileWhole(mount.Path() + "/empty", ""), std::nullopt);
  EXPECT_EQ(ReadBytes(mount.Path() + "/empty"), "");
}

struct FailureCase {
  const char* name;
  const char* target;  // under the mount
  bool fill;           // the new bytes are more than the file system holds
  int error_number;
  const char* reason;
};

class WriteFileWholeFailure : public testing::TestWithParam<FailureCase> {};

TEST_P(WriteFileWholeFailure, LeavesTheOldFileAndNoTemporary) {
  const FailureCase& c = GetParam();
  // Two pages: the old file takes one, so a larger file is cut after the other.
  TestMount mount(8 * 1024);
  if (!mount.Ok()) GTEST_SKIP() << mount.Reason();
  ASSERT_TRUE(WriteBytes(mount.Path() + "/old.txt", kOld));
  ASSERT_EQ(mkdir((mount.Path() + "/folder").c_str(), 0755), 0);
  const std::vector<std::string> before = mount.Names();
  const std::string path = mount.Path() + "/" + c.target;

  const auto failure = WriteFileWhole(path, std::string(c.fill ? 12000 : 100, 'n'));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind(), DesignError::Kind::kFile);
  EXPECT_EQ(failure->error_number(), c.error_number);
  EXPECT_EQ(std::string(failure->what()), "cannot write '" + path + "': " + c.reason);
  EXPECT_EQ(ReadBytes(mount.Path() + "/old.txt"), kOld);
  EXPECT_EQ(mount.Names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFileWholeFailure,
    testing::Values(
        FailureCase{"full_file_system", "old.txt", true, ENOSPC, "No space left on device"},
        FailureCase{"missing_folder", "missing/old.txt", false, ENOENT,
                    "No such file or directory"},
        FailureCase{"target_is_a_folder", "folder", false, EISDIR, "Is a directory"},
        FailureCase{"name_ends_in_a_slash", "old.txt/", false, EISDIR, "Is a directory"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

}  // namespace
