// What the shell is handed for a target, from a current directory and a PATH of our own.
#include "backends/win32/win32_shell_target.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "backends/win32/win32_wide.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

class ShellTargetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    scratch_.Write("here/local.exe", "MZ");
    scratch_.Write("here/sub/doc.txt", "text");
    scratch_.Write("path/tool.exe", "MZ");
    scratch_.Write("path/local.exe", "MZ");
    saved_ = fs::current_path();
    fs::current_path(scratch_ / "here");
    SetEnvironmentVariableW(L"PATH", (scratch_ / "path").wstring().c_str());
  }
  void TearDown() override {
    fs::current_path(saved_);
    SetEnvironmentVariableW(L"PATH", nullptr);
  }
  std::wstring Here(const std::wstring& name) const {
    return (scratch_ / "here").make_preferred().wstring() + L"\\" + name;
  }

  testing::TScratchFolder scratch_{"dubrel-target"};
  fs::path saved_;
};

TEST_F(ShellTargetTest, WhatTheShellFindsItselfIsLeftAsWritten) {
  for (const wchar_t* written :
       {L"", L"http://example.com/", L"shell:Desktop", L"mailto:a@b", L"C:\\absent.exe",
        L"C:absent.exe", L"\\\\server\\share", L"\\absent.exe"}) {
    for (bool search_path : {false, true}) {
      const TShellTarget target = ShellTarget(Narrow(written), search_path);
      EXPECT_EQ(target.file, written);
      EXPECT_EQ(target.missing, 0u);
    }
  }
}

TEST_F(ShellTargetTest, RelativeTargetsCountFromTheCurrentDirectoryAlone) {
  struct Case {
    const wchar_t* written;
    bool search_path;
    std::wstring file;
    DWORD missing;
  };
  const Case cases[] = {
      // Found here, also when PATH has the name too, blanks kept for the shell.
      {L"local.exe", true, Here(L"local.exe"), 0},
      {L"local.exe", false, Here(L"local.exe"), 0},
      {L"sub\\doc.txt", false, Here(L"sub\\doc.txt"), 0},
      {L"sub", false, Here(L"sub"), 0},
      {L"local.exe ", false, Here(L"local.exe "), 0},
      // A bare name is looked up on PATH only when asked to.
      {L"tool", true, (scratch_ / "path/tool.exe").make_preferred().wstring(), 0},
      {L"tool", false, L"", ERROR_FILE_NOT_FOUND},
      {L"tool.exe", false, L"", ERROR_FILE_NOT_FOUND},
      // With a folder in it, never.
      {L"sub\\tool.exe", true, L"", ERROR_FILE_NOT_FOUND},
      {L"absent\\tool.exe", true, L"", ERROR_PATH_NOT_FOUND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << fs::path(c.written).string() << " " << c.search_path);
    const TShellTarget target = ShellTarget(Narrow(c.written), c.search_path);
    EXPECT_EQ(target.file, c.file);
    EXPECT_EQ(target.missing, c.missing);
  }
}

}  // namespace
}  // namespace dubrel
