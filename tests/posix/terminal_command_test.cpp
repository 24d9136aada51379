// Which terminal emulator runs a command, and how each is handed it.
#include "backends/posix/terminal_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

class TerminalCommandTest : public ::testing::Test {
 protected:
  TerminalCommandTest() {
    const char* path = std::getenv("PATH");
    saved_path_ = path ? path : "";
    setenv("PATH", bin_.Path().c_str(), 1);
  }
  ~TerminalCommandTest() override { setenv("PATH", saved_path_.c_str(), 1); }

  std::string Install(const std::string& name) {
    const fs::path path = bin_.Write(name, "#!/bin/sh\n");
    fs::permissions(path, fs::perms::owner_all);
    return path.string();
  }

  testing::TScratchFolder bin_{"dubrel-terminals"};
  std::string saved_path_;
};

TEST_F(TerminalCommandTest, EachTerminalTakesTheCommandItsOwnWay) {
  const std::vector<std::string> command = {"/bin/sh", "/media/disc/setup/install.sh"};
  auto with = [&](std::vector<std::string> words) {
    words.insert(words.end(), command.begin(), command.end());
    return words;
  };
  // Installed one after another from the last in the order of choice, so that each is the
  // first choice when it comes.
  const std::pair<const char*, const char*> kinds[] = {
      {"xterm", "-e"},          {"xfce4-terminal", "-x"},      {"konsole", "-e"},
      {"gnome-terminal", "--"}, {"x-terminal-emulator", "-e"},
  };
  EXPECT_FALSE(TerminalCommand(command, nullptr));
  for (const auto& [name, option] : kinds) {
    const std::string path = Install(name);
    EXPECT_EQ(TerminalCommand(command, nullptr), with({path, option})) << name;
  }
  // $TERMINAL before those, by name or path, read as a known kind or else with "-e".
  const std::string mine = Install("my-term");
  EXPECT_EQ(TerminalCommand(command, "my-term"), with({mine, "-e"}));
  const std::string gnome = (bin_ / "gnome-terminal").string();
  EXPECT_EQ(TerminalCommand(command, gnome.c_str()), with({gnome, "--"}));
  EXPECT_EQ(TerminalCommand(command, "no-such-term"),
            with({(bin_ / "x-terminal-emulator").string(), "-e"}));
  // xdg-terminal-exec before everything, with the command straight after it.
  const std::string xdg = Install("xdg-terminal-exec");
  EXPECT_EQ(TerminalCommand(command, "my-term"), with({xdg}));
}

}  // namespace
}  // namespace dubrel
