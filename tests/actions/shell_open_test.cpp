// Shell requests, the action errors they raise, and the executable's folder.
#include "actions/shell_open.h"

#include <gtest/gtest.h>
#include <cerrno>
#include <system_error>

#include "backends/null/null_shell.h"
#include "base/exception.h"

namespace dubrel {
namespace {

// Runs ShellOpen against a null shell that lets a test read back the requests it got and choose
// the text of a refusal. The fixture gives each test a fresh shell, and FailureOf turns a raised
// Exception into a string that can be compared. The last two tests need no shell: they call
// RaiseApiError and ExecutableFolder directly.
class ShellOpenTest : public ::testing::Test {
 protected:
  // The message ShellOpen raises, or "" when it returns.
  std::string FailureOf(const std::string& file) {
    try {
      EXPECT_TRUE(ShellOpen(shell_, "open", file, ""));
    } catch (const Exception& error) {
      return error.Message();
    }
    return "";
  }

  TNullShell shell_;
};

TEST_F(ShellOpenTest, PassesEveryTextUnchanged) {
  const TShellRequest requests[] = {
      {"open", "setup.exe", "", false},
      {"open", "", "", false},
      {"", "", "", false},
      {"open", "  install.exe /quiet ", "", false},
      {"Open", "~/$HOME/*.txt", "-a \"b c\"", false},
      {"open", "\xb0\xb2\xd7\xb0.exe", "", false},  // GB18030 bytes pass as they are
  };
  for (const TShellRequest& request : requests) {
    EXPECT_TRUE(ShellOpen(shell_, request.verb, request.file, request.parameters));
  }
  EXPECT_EQ(shell_.Requests(),
            std::vector<TShellRequest>(std::begin(requests), std::end(requests)));
}

TEST_F(ShellOpenTest, RefusalRaisesTheShellsText) {
  struct Case {
    int code;
    std::string message;
    std::string expected;
  } cases[] = {
      {ENOENT, "", "ShellExecute: No such file or directory"},
      {EACCES, "", "ShellExecute: Permission denied"},
      {ENOEXEC, "", "ShellExecute: Exec format error"},
      {0, "No application is registered as handling this file",
       "ShellExecute: No application is registered as handling this file"},
      {0, "", "ShellExecute: "},
  };
  for (const Case& c : cases) {
    // A nonzero code takes the system's text for it; code 0 takes the row's own message. Each call
    // replaces the refusal of the row before.
    shell_.Fail(c.code ? std::generic_category().message(c.code) : c.message);
    EXPECT_EQ(FailureOf("missing.exe"), c.expected);
  }
}

// One Fail covers both calls, and a refused request is still recorded, so the count of two shows
// that the second call reached the shell.
TEST_F(ShellOpenTest, TheSameRequestFailsAgainAndIsAskedAgain) {
  shell_.Fail("refused");
  EXPECT_EQ(FailureOf("a b.exe"), "ShellExecute: refused");
  EXPECT_EQ(FailureOf("a b.exe"), "ShellExecute: refused");
  EXPECT_EQ(shell_.Requests().size(), 2u);
}

TEST(RaiseApiError, NamesTheOperationAndTheSystemsText) {
  try {
    RaiseApiError("CreateProcess", "Operation not permitted");
    FAIL() << "RaiseApiError returned";
  } catch (const Exception& error) {
    EXPECT_EQ(error.Message(), "CreateProcess: Operation not permitted");
  }
}

TEST(ExecutableFolder, IsTheTextUpToAndWithTheLastSlash) {
  const std::pair<std::string, std::string> cases[] = {
      {"/opt/menu/dubrel", "/opt/menu/"},
      {"/dubrel", "/"},
      {"/media/cd rom/v1.2/dubrel", "/media/cd rom/v1.2/"},
      {"/opt/\xb0\xb2\xd7\xb0/\xd2\xfd\xb5\xbc", "/opt/\xb0\xb2\xd7\xb0/"},
      {"dubrel", ""},
  };
  // The slash stays in the folder, so a file name can be appended directly; a bare name gives an
  // empty folder.
  for (const auto& [path, folder] : cases) EXPECT_EQ(ExecutableFolder(path), folder) << path;
}

}  // namespace
}  // namespace dubrel
