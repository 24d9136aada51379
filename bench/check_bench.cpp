// dubrel-check on the example menu, in process: checking it, and checking and rendering it
// to a PNG file, against a floor of the launcher's own headless set-up and first paint,
// which any faithful check has to do.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/form1.h"
#include "backends/cairo/font_aliases.h"
#include "backends/null/null_cairo.h"
#include "gui/application.h"
#include "support/scratch_folder.h"
#include "tools/menu_check.h"
#include "tools/menu_render.h"

namespace {

// Pictures and targets count from the current directory, as the launcher's do.
void EnterExamples() {
  static bool entered = false;
  if (!entered) std::filesystem::current_path(DUBREL_EXAMPLES_DIR);
  entered = true;
}

void BM_Floor_LauncherSetUpAndPaint(benchmark::State& state) {
  EnterExamples();
  for (auto _ : state) {
    std::unique_ptr<dubrel::TNullBackend> backend = dubrel::CreateCairoNullBackend();
    backend->SetExecutablePath("./dubrel");
    dubrel::TApplication application(*backend);
    application.Initialize();
    dubrel::TForm1* form = nullptr;
    application.CreateForm(form);
    form->Show();
    while (backend->HasPendingMessages()) backend->HandleMessage();
    benchmark::DoNotOptimize(backend->LastWindow().Pixels().Data());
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

}  // namespace

BENCHMARK_MAIN();
