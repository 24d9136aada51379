// dubrel-check on the example menu, in process: checking it, and checking and rendering it
// to a PNG file, against a floor of the launcher's own headless set-up and first paint,
// which any faithful check has to do.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "app/form1.h"
#include "backends/cairo/font_aliases.h"
#include "backends/null/null_cairo.h"
#include "base/exception.h"
#include "gui/application.h"
#include "support/scratch_folder.h"
#include "tools/menu_check.h"
#include "tools/menu_render.h"

namespace {

// Pictures and targets count from the current directory, as the launcher's do.
void EnterExamples() { std::filesystem::current_path(DUBREL_EXAMPLES_DIR); }

std::unique_ptr<dubrel::TNullBackend> LauncherBackend() {
  std::unique_ptr<dubrel::TNullBackend> backend = dubrel::CreateCairoNullBackend();
  backend->SetExecutablePath("./dubrel");
  return backend;
}

// The launcher's headless start up to its main form, made and not yet shown.
struct TLauncher {
  TLauncher() {
    application.Initialize();
    application.CreateForm(form);
  }
  std::unique_ptr<dubrel::TNullBackend> backend = LauncherBackend();
  dubrel::TApplication application{*backend};
  dubrel::TForm1* form = nullptr;
};

void BM_Floor_LauncherSetUpAndPaint(benchmark::State& state) {
  EnterExamples();
  for (auto _ : state) {
    TLauncher launcher;
    launcher.form->Show();
    while (launcher.backend->HasPendingMessages()) launcher.backend->HandleMessage();
    benchmark::DoNotOptimize(launcher.backend->LastWindow().Pixels().Data());
  }
}
BENCHMARK(BM_Floor_LauncherSetUpAndPaint)->Unit(benchmark::kMillisecond);

void BM_CheckExampleMenu(benchmark::State& state) {
  EnterExamples();
  for (auto _ : state) {
    std::unique_ptr<dubrel::TNullBackend> backend = dubrel::CreateCairoNullBackend();
    dubrel::TMenuCheck check(*backend, ".", dubrel::ReplacementFamily);
    if (check.Findings().Errors() != 0) state.SkipWithError("the example menu has an error");
    benchmark::DoNotOptimize(check.Findings().All().data());
  }
}
BENCHMARK(BM_CheckExampleMenu)->Unit(benchmark::kMillisecond);

void BM_CheckAndRenderExampleMenu(benchmark::State& state) {
  EnterExamples();
  static const dubrel::testing::TScratchFolder folder("dubrel-check-bench");
  const std::string png = (folder.Path() / "menu.png").string();
  for (auto _ : state) {
    std::unique_ptr<dubrel::TNullBackend> backend = dubrel::CreateCairoNullBackend();
    dubrel::TMenuCheck check(*backend, ".", dubrel::ReplacementFamily);
    dubrel::WritePngFile(png, png, dubrel::RenderMenu(check, *backend, std::nullopt));
  }
}
BENCHMARK(BM_CheckAndRenderExampleMenu)->Unit(benchmark::kMillisecond);

// The example's picture with N entries at one spot, each drawn over all before it.
const std::filesystem::path& CrowdedMenu(int entries) {
  static std::map<int, dubrel::testing::TScratchFolder> folders;
  auto [at, made] = folders.try_emplace(entries, "dubrel-check-crowded");
  const std::filesystem::path& folder = at->second.Path();
  if (made) {
    for (const char* name : {"background.bmp", "icon.ico"}) {
      std::filesystem::copy_file(std::filesystem::path(DUBREL_EXAMPLES_DIR) / name, folder / name);
    }
    // A document: a program would be one system's and give each entry a warning.
    std::ofstream(folder / "readme.txt") << "Read me\n";
    std::ofstream ini(folder / "dubrel.ini");
    ini << "[MAIN]\nIMAGE=background.bmp\nWIDTH=620\nHEIGHT=440\nICON=icon.ico\nTITLE=T\n"
           "[TITLE]\nTEXT=T\n[BROWSE]\nLEFT=500\nTOP=400\n[EXIT]\nLEFT=560\nTOP=400\n";
    for (int n = 1; n <= entries; ++n) {
      ini << "[SETUP" << n << "]\nCAPTION=Entry " << n << "\nEXE=readme.txt\nLEFT=100\nTOP=100\n";
    }
  }
  return folder;
}

void BM_Floor_LauncherSetUpCrowded(benchmark::State& state) {
  std::filesystem::current_path(CrowdedMenu(int(state.range(0))));
  for (auto _ : state) {
    TLauncher launcher;
    benchmark::DoNotOptimize(launcher.form);
  }
}
BENCHMARK(BM_Floor_LauncherSetUpCrowded)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

// A language switch releases every entry and sets the menu up again: about one set-up, the
// floor above.
void BM_LanguageSwitchCrowded(benchmark::State& state) {
  std::filesystem::current_path(CrowdedMenu(int(state.range(0))));
  TLauncher launcher;
  for (auto _ : state) {
    try {
      launcher.form->LanguageLabelClick("de");  // no such variant: the menu file alone
    } catch (const dubrel::EAbort&) {
      // how a switch ends the click, opening nothing
    }
  }
}
BENCHMARK(BM_LanguageSwitchCrowded)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_CheckCrowdedMenu(benchmark::State& state) {
  std::filesystem::current_path(CrowdedMenu(int(state.range(0))));
  for (auto _ : state) {
    std::unique_ptr<dubrel::TNullBackend> backend = dubrel::CreateCairoNullBackend();
    dubrel::TMenuCheck check(*backend, ".", dubrel::ReplacementFamily);
    benchmark::DoNotOptimize(check.Findings().All().data());
  }
}
BENCHMARK(BM_CheckCrowdedMenu)->Arg(4000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
