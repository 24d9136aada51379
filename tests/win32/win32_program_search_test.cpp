// The PATH search a bare name gets, against folders of our own.
#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>

#include "base/system.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

// PATH as a test sets it, put back when the test ends.
class TPathVariable {
 public:
  // The first call returns the size with the terminator, the second the length without it, so the
  // resize drops the extra character: for "C:\a" 5, then 4. If PATH is not set, saved_ stays
  // empty.
  explicit TPathVariable(const std::wstring& value) {
    if (const DWORD size = GetEnvironmentVariableW(L"PATH", nullptr, 0)) {
      saved_.emplace(size, L'\0');
      saved_->resize(GetEnvironmentVariableW(L"PATH", saved_->data(), size));
    }
    SetEnvironmentVariableW(L"PATH", value.c_str());
  }
  // A null value removes the variable, which restores a PATH that was not set before.
  ~TPathVariable() { SetEnvironmentVariableW(L"PATH", saved_ ? saved_->c_str() : nullptr); }

 private:
  std::optional<std::wstring> saved_;
};

class ProgramSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* file : {"first/tool", "first/doc.txt", "second/tool.exe", "second/folder.exe",
                             "second/setup.bat", "here/local.exe"}) {
      scratch_.Write(file, "MZ");
    }
    // A directory named like a program, in the folder searched first, must be passed over for the
    // file second/folder.exe.
    fs::create_directories(scratch_ / "first/folder.exe");
  }
  std::string In(const std::string& name) const {
    return (scratch_ / name).make_preferred().string();
  }
  std::wstring Folder(const std::string& name) const { return (scratch_ / name).wstring(); }

  testing::TScratchFolder scratch_{"dubrel-path"};
};

TEST_F(ProgramSearchTest, FindsTheNameWithExeThenAsItIsInPathsOrder) {
  // The entries include empty ones and a quoted one. The scratch root comes last so that
  // "second\tool.exe" would be found if names with a folder were joined to entries.
  TPathVariable path(L";" + Folder("first") + L";;\"" + Folder("second") + L"\";" +
                     scratch_.Path().wstring());
  // "tool" shows that the .exe form is tried in all folders before the bare name in any. A result
  // keeps the spelling asked for, as with "TOOL.EXE".
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"tool", In("second/tool.exe")},  // before the file without an extension, first/tool
      {"TOOL.EXE", In("second/TOOL.EXE")},
      {"folder", In("second/folder.exe")},
      {"setup.bat", In("second/setup.bat")},
      {"doc.txt", In("first/doc.txt")},
      {"doc", std::nullopt},
      {"missing", std::nullopt},
      {"", std::nullopt},
      // A name with a folder in it counts from the current directory alone.
      {"second\\tool.exe", std::nullopt},
      {"second/tool.exe", std::nullopt},
      {"C:tool.exe", std::nullopt},
  };
  for (const auto& [name, found] : cases) {
    EXPECT_EQ(FindProgramOnPath(name), found) << name;
  }
}

TEST_F(ProgramSearchTest, AnEmptyEntryIsNotTheCurrentDirectory) {
  const fs::path saved = fs::current_path();
  // local.exe exists here and in no PATH folder, so finding it would mean an empty entry was read
  // as the current directory.
  fs::current_path(scratch_ / "here");
  TPathVariable path(L";" + Folder("first") + L";");
  // EXPECT lets the test go on after a failure, so the current directory is still put back.
  EXPECT_EQ(FindProgramOnPath("local"), std::nullopt);
  fs::current_path(saved);
}

}  // namespace
}  // namespace dubrel
