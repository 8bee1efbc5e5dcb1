// Files written whole or not at all through the Windows calls, on wine's
// view of a real folder: a replaced file keeps its attributes, a file that
// cannot be replaced stays byte for byte with no temporary file beside it,
// and the reason is the C library's text for the Windows error.
#include "design/io/file_output.h"

#include <windows.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "test_mount.h"

namespace {

namespace fs = std::filesystem;
using quembrel::design::DesignError;
using quembrel::design::WriteFileWhole;
using quembrel::testing::ReadBytes;
using quembrel::testing::WriteBytes;

const std::string kOld = "the old file, which must survive\n";

class WriteFileWholeWindows : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("quembrel-write-" + std::to_string(GetCurrentProcessId()) + "-" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    for (const auto& entry : fs::directory_iterator(folder_))
      SetFileAttributesW(entry.path().c_str(), FILE_ATTRIBUTE_NORMAL);
    fs::remove_all(folder_);
  }
  // UTF-8 throughout: libstdc++ on Windows reads a narrow path in the
  // C locale, so the name is joined as text.
  std::string Path(const std::string& name) const { return folder_.string() + "\\" + name; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path folder_;
};

TEST_F(WriteFileWholeWindows, ReplacesAFileKeepingItsAttributes) {
  const std::string target = Path("table.csv");
  ASSERT_TRUE(WriteBytes(target, kOld));
  const std::wstring wide = fs::path(target).wstring();
  ASSERT_TRUE(SetFileAttributesW(wide.c_str(), FILE_ATTRIBUTE_HIDDEN));
  const std::string bytes(20000, 'x');

  EXPECT_EQ(WriteFileWhole(target, bytes), std::nullopt);
  EXPECT_EQ(ReadBytes(target), bytes);
  EXPECT_TRUE(GetFileAttributesW(wide.c_str()) & FILE_ATTRIBUTE_HIDDEN);
  EXPECT_EQ(Names(), std::vector<std::string>{"table.csv"});

  // A new file, empty bytes included, and a name beyond ASCII (UTF-8).
  EXPECT_EQ(WriteFileWhole(Path("empty"), ""), std::nullopt);
  EXPECT_EQ(ReadBytes(Path("empty")), "");
  EXPECT_EQ(WriteFileWhole(Path("\xC3\xA4rger \xCE\xA9.svg"), "<svg/>"), std::nullopt);
  EXPECT_TRUE(fs::exists(folder_ / L"\u00e4rger \u03a9.svg"));
}

struct FailureCase {
  const char* name;
  const char* target;  // under the folder, which holds old.txt and folder/
  int error_number;
  const char* reason;
};

class WriteFileWholeWindowsFailure : public WriteFileWholeWindows,
                                     public testing::WithParamInterface<FailureCase> {};

TEST_P(WriteFileWholeWindowsFailure, LeavesTheOldFileAndNoTemporary) {
  const FailureCase& c = GetParam();
  ASSERT_TRUE(WriteBytes(Path("old.txt"), kOld));
  fs::create_directories(folder_ / "folder");
  if (std::string(c.name) == "read_only_file") {
    ASSERT_TRUE(SetFileAttributesW((folder_ / "old.txt").c_str(), FILE_ATTRIBUTE_READONLY));
  }
  const std::vector<std::string> before = Names();
  const std::string path = Path(c.target);

  const auto failure = WriteFileWhole(path, std::string(100, 'n'));
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->kind(), DesignError::Kind::kFile);
  EXPECT_EQ(failure->error_number(), c.error_number);
  EXPECT_EQ(std::string(failure->what()), "cannot write '" + path + "': " + c.reason);
  EXPECT_EQ(ReadBytes(Path("old.txt")), kOld);
  EXPECT_EQ(Names(), before);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteFileWholeWindowsFailure,
    testing::Values(FailureCase{"read_only_file", "old.txt", EACCES, "Permission denied"},
                    FailureCase{"missing_folder", "missing\\old.txt", ENOENT,
                                "No such file or directory"},
                    FailureCase{"target_is_a_folder", "folder", EISDIR, "Is a directory"},
                    FailureCase{"name_ends_in_a_backslash", "old.txt\\", EISDIR, "Is a directory"},
                    FailureCase{"name_Windows_refuses", "old?.txt", EINVAL, "Invalid argument"}),
    [](const testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

// A file another program holds open without sharing it (a spreadsheet that
// has the table open) cannot be replaced: the old one stays.
TEST_F(WriteFileWholeWindows, AFileHeldOpenStaysAsItWas) {
  ASSERT_TRUE(WriteBytes(Path("old.txt"), kOld));
  const HANDLE held = CreateFileW((folder_ / "old.txt").c_str(), GENERIC_READ, 0, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(held, INVALID_HANDLE_VALUE);
  const auto failure = WriteFileWhole(Path("old.txt"), "new");
  CloseHandle(held);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->error_number(), EACCES) << failure->what();
  EXPECT_EQ(ReadBytes(Path("old.txt")), kOld);
  EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
}

}  // namespace
