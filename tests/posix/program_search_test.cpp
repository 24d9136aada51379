// The PATH search a bare name gets, against folders of our own.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>

#include "base/system.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

// PATH as a test sets it (or unsets it, for nullopt), put back when the test ends.
class TPathVariable {
 public:
  explicit TPathVariable(const std::optional<std::string>& value) {
    if (const char* old = std::getenv("PATH")) saved_ = old;
    Set(value);
  }
  ~TPathVariable() { Set(saved_); }

 private:
  static void Set(const std::optional<std::string>& value) {
    if (value) {
      setenv("PATH", value->c_str(), 1);
    } else {
      unsetenv("PATH");
    }
  }
  std::optional<std::string> saved_;
};

// PATH's entries joined, an empty one standing for an empty entry.
std::string SearchPath(std::initializer_list<std::string> folders) {
  std::string path;
  for (const std::string& folder : folders) {
    if (&folder != folders.begin()) path += ':';
    path += folder;
  }
  return path;
}

class ProgramSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Add("first/tool", fs::perms::owner_read);  // not executable: a click would fail on it
    Add("first/plain", fs::perms::owner_read);
    fs::create_directories(scratch_ / "first/folder");  // executable bits, but no program
    Add("second/tool", fs::perms::owner_all);
    Add("second/folder", fs::perms::owner_all);
    Add("here/local", fs::perms::owner_all);
  }

  void Add(const std::string& name, fs::perms perms) {
    fs::permissions(scratch_.Write(name, "#!/bin/sh\n"), perms);
  }
  std::string In(const std::string& name) const { return (scratch_ / name).string(); }

  testing::TScratchFolder scratch_{"dubrel-path"};
};

TEST_F(ProgramSearchTest, FindsTheFirstExecutableFileInPathsOrder) {
  TPathVariable path(SearchPath({"", In("first"), "", In("second"), scratch_.Path().string()}));
  const std::pair<std::string, std::optional<std::string>> cases[] = {
      {"tool", In("second/tool")},
      {"folder", In("second/folder")},
      {"plain", std::nullopt},
      {"missing", std::nullopt},
      {"", std::nullopt},
      // A name with a folder in it counts from the current directory alone.
      {"second/tool", std::nullopt},
      {"./tool", std::nullopt},
  };
  for (const auto& [name, found] : cases) {
    EXPECT_EQ(FindProgramOnPath(name), found) << name;
  }
}

TEST_F(ProgramSearchTest, AnEmptyEntryIsNotTheCurrentDirectory) {
  const fs::path saved = fs::current_path();
  fs::current_path(In("here"));
  TPathVariable path(SearchPath({"", In("first"), ""}));
  EXPECT_EQ(FindProgramOnPath("local"), std::nullopt);
  fs::current_path(saved);
}

TEST_F(ProgramSearchTest, WithoutPathTheSystemFoldersAreSearched) {
  TPathVariable path(std::nullopt);
  EXPECT_EQ(FindProgramOnPath("sh"), "/bin/sh");
  EXPECT_EQ(FindProgramOnPath("tool"), std::nullopt);
}

}  // namespace
}  // namespace dubrel
