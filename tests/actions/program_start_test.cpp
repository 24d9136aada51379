// How a click starts what its medium cannot execute: the plan for scripts and ELF programs,
// with the scratch folder standing for the medium.
#include "actions/program_start.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "base/system.h"
#include "support/scratch_folder.h"

namespace dubrel {
namespace {

namespace fs = std::filesystem;

constexpr std::uint64_t kMedium = 1, kSystem = 2;

// The system's own files are executable where they lie on another file system; the medium's
// never are.
std::optional<TFileFacts> FactsOf(const std::string& path, const fs::path& medium) {
  std::error_code error;
  if (!fs::is_regular_file(path, error)) return std::nullopt;
  const bool on_medium = path.starts_with(medium.string());
  return TFileFacts{true, !on_medium && access(path.c_str(), X_OK) == 0, false,
                    on_medium ? kMedium : kSystem};
}

std::string Bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// The loader that the program named runs through, as this system's own programs name it.
std::string SystemLoader() {
  std::string elf = Bytes("/bin/true");
  for (const char* loader : {"/lib64/ld-linux-x86-64.so.2", "/lib/ld-linux-aarch64.so.1"}) {
    if (elf.find(loader) != std::string::npos) return loader;
  }
  return {};
}

class ProgramStartTest : public ::testing::Test {
 protected:
  std::optional<TStartPlan> Plan(const std::string& name, const std::string& bytes,
                                 bool no_exec_mount = false) {
    const std::string path = medium_.Write(name, bytes).string();
    TFileFacts facts{true, false, no_exec_mount, kMedium};
    return PlanStart(path, facts, [&](const std::string& p) { return FactsOf(p, medium_.Path()); });
  }
  std::string Path(const std::string& name) const { return (medium_ / name).string(); }

  testing::TScratchFolder medium_{"dubrel-plan"};
};

TEST_F(ProgramStartTest, ScriptsRunThroughAnInterpreterFromOutsideTheMedium) {
  const std::string sh = *FindProgramOnPath("sh");
  struct Case {
    const char* line;
    std::vector<std::string> argv;  // before the script's path; empty: not started this way
  };
  const Case cases[] = {
      {"#!/bin/sh\n", {"/bin/sh"}},
      {"#! \t/bin/sh  -e \t\n", {"/bin/sh", "-e"}},  // blanks around, one argument
      {"#!/bin/sh -e -u\n", {"/bin/sh", "-e -u"}},   // the rest is one argument
      {"#!/usr/bin/env sh\n", {sh}},                 // env's word from PATH
      {"#!/usr/bin/env -S sh -e\n", {}},             // options need env itself
      {"#!/usr/bin/env no-such-program-here\n", {}},
      {"#!sh\n", {}},  // not an absolute path
      {"#!/no/such/interpreter\n", {}},
      {"#!/etc/passwd\n", {}},     // not executable
      {"#!/bin/sh", {"/bin/sh"}},  // the file's end ends the line
      {"#!/bin", {}},              // a folder
  };
  for (const Case& c : cases) {
    std::optional<TStartPlan> plan = Plan("setup/install", c.line);
    if (c.argv.empty()) {
      EXPECT_FALSE(plan) << c.line;
      continue;
    }
    ASSERT_TRUE(plan) << c.line;
    std::vector<std::string> argv = c.argv;
    argv.push_back(Path("setup/install"));
    EXPECT_EQ(plan->argv, argv) << c.line;
    EXPECT_EQ(plan->refusal, "");
  }
}

TEST_F(ProgramStartTest, AnInterpreterOnTheMediumIsRefused) {
  medium_.Write("bin/sh", Bytes("/bin/sh"));
  fs::permissions(medium_ / "bin/sh", fs::perms::owner_all);
  EXPECT_FALSE(Plan("install.sh", "#!" + Path("bin/sh") + "\n"));
}

TEST_F(ProgramStartTest, AnElfProgramRunsThroughItsLoaderUnlessTheMountIsNoexec) {
  const std::string loader = SystemLoader();
  if (loader.empty()) GTEST_SKIP() << "no known loader named by /bin/true";
  std::string elf = Bytes("/bin/true");
  std::optional<TStartPlan> plan = Plan("setup/tool", elf);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->argv, (std::vector<std::string>{loader, Path("setup/tool")}));

  plan = Plan("setup/tool", elf, /*no_exec_mount=*/true);
  ASSERT_TRUE(plan);
  EXPECT_TRUE(plan->argv.empty());
  EXPECT_EQ(plan->refusal, "programs cannot run from this medium: it is mounted noexec");

  // Another machine's program (e_machine), one cut short, one with no loader.
  std::string other = elf;
  other[18] = char(other[18] ^ 0x40);
  EXPECT_FALSE(Plan("other", other));
  EXPECT_FALSE(Plan("short", elf.substr(0, 40)));
  std::string renamed = elf;
  renamed.replace(renamed.find(loader), loader.size(), std::string(loader.size(), 'x'));
  EXPECT_FALSE(Plan("renamed", renamed));
}

TEST_F(ProgramStartTest, DocumentsAndFilesThatRunAsTheyLieAreNotPlanned) {
  EXPECT_FALSE(Plan("long", "#!/bin/sh " + std::string(300, 'x')));  // cut at its limit
  EXPECT_FALSE(Plan("empty", ""));
  EXPECT_FALSE(Plan("notes.txt", "read me\n"));
  const std::string path = medium_.Write("run.sh", "#!/bin/sh\n").string();
  auto facts_of = [&](const std::string& p) { return FactsOf(p, medium_.Path()); };
  EXPECT_FALSE(PlanStart(path, {true, true, false, kMedium}, facts_of));
  EXPECT_FALSE(PlanStart(medium_.Path().string(), {false, false, false, kMedium}, facts_of));
}

TEST_F(ProgramStartTest, APathThatReadsAsAnOptionIsGivenAsARelativePath) {
  const fs::path saved = fs::current_path();
  fs::current_path(medium_.Path());
  medium_.Write("-e", "#!/bin/sh\n");
  std::optional<TStartPlan> plan =
      PlanStart("-e", {true, false, false, kMedium},
                [&](const std::string& p) { return FactsOf(p, medium_.Path()); });
  fs::current_path(saved);
  ASSERT_TRUE(plan);
  EXPECT_EQ(plan->argv, (std::vector<std::string>{"/bin/sh", "./-e"}));
}

}  // namespace
}  // namespace dubrel
