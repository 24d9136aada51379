// The set-up's reads of a large configuration file: load, SectionExists and the keys of every
// setup section, as the window set-up makes them. Time should grow linearly with the sections.
#include <benchmark/benchmark.h>

#include <map>
#include <string>

#include "config/color_text.h"
#include "config/font_keys.h"
#include "config/ini_file.h"
#include "support/scratch_folder.h"

namespace {

// The head ends its lines with LF and the setup sections with CRLF, so the parser meets both.
// Sections run from SETUP1 to SETUP<sections> without a gap, which BM_SetUpReads counts on when it
// walks them until one is missing.
std::string MenuText(int sections) {
  std::string text =
      "[MAIN]\nIMAGE=back.bmp\nWIDTH=600\nHEIGHT=450\nICON=app.ico\nTITLE=Setup\n"
      "[TITLE]\nTEXT=Welcome\nLEFT=190\nTOP=110\nSTYLE=3\nSHADOW-COLOR=000000\n"
      "FONT-NAME=Arial\nFONT-SIZE=24\nFONT-STYLE=B\nFONT-COLOR=008080\n";
  for (int n = 1; n <= sections; ++n) {
    text += "[SETUP" + std::to_string(n) + "]\r\nCAPTION=Entry number " + std::to_string(n) +
            "\r\nEXE=programs/setup" + std::to_string(n) +
            ".exe\r\nLEFT=40\r\nTOP=" + std::to_string(100 + n) +
            "\r\nSTYLE=1\r\nSHADOW-COLOR=404040\r\nSHADOW-DEPTH=2\r\nFLY-COLOR=ff8000\r\n"
            "FONT-COLOR=FFFFFF\r\nFONT-SIZE=12\r\nFONT-STYLE=bu\r\n";
  }
  return text;
}

// One menu file per size, written once; the folder goes at exit.
const std::string& MenuPath(int sections) {
  // Static, so that all sizes share one folder and it outlives the benchmarks that read from it.
  static const dubrel::testing::TScratchFolder folder("dubrel-bench");
  static std::map<int, std::string> paths;
  // try_emplace adds an empty path only for a size not seen before, so the text is built and
  // written on the first call alone. Map nodes do not move, so a reference returned earlier stays
  // valid when another size is added.
  auto [it, added] = paths.try_emplace(sections);
  if (added) {
    it->second =
        folder.Write("menu-" + std::to_string(sections) + ".ini", MenuText(sections)).string();
  }
  return it->second;
}

void ReadLabel(const dubrel::TIniFile& ini, const std::string& section, dubrel::TFont& font) {
  dubrel::ReadFont(ini, section, font);
  benchmark::DoNotOptimize(ini.ReadInteger(section, "LEFT", 0));
  benchmark::DoNotOptimize(ini.ReadInteger(section, "TOP", 0));
  benchmark::DoNotOptimize(ini.ReadInteger(section, "STYLE", 0));
  benchmark::DoNotOptimize(dubrel::ReadColor(ini, section, "SHADOW-COLOR"));
  benchmark::DoNotOptimize(ini.ReadInteger(section, "SHADOW-DEPTH", 1));
}

void BM_SetUpReads(benchmark::State& state) {
  const int sections = int(state.range(0));
  const std::string& path = MenuPath(sections);
  for (auto _ : state) {
    // Built anew in each iteration, so that nothing the object holds from an earlier pass can
    // shorten the load.
    dubrel::TIniFile ini(path);
    dubrel::TFont font;
    benchmark::DoNotOptimize(ini.ReadString("MAIN", "IMAGE", ""));
    benchmark::DoNotOptimize(ini.ReadInteger("MAIN", "WIDTH", 0));
    benchmark::DoNotOptimize(ini.ReadInteger("MAIN", "HEIGHT", 0));
    benchmark::DoNotOptimize(ini.ReadString("MAIN", "ICON", ""));
    benchmark::DoNotOptimize(ini.ReadString("MAIN", "TITLE", ""));
    ReadLabel(ini, "TITLE", font);
    benchmark::DoNotOptimize(ini.ReadString("TITLE", "TEXT", ""));
    // MenuText writes neither of these sections, so these reads measure lookups that find nothing.
    for (const char* section : {"BROWSE", "EXIT"}) {
      ReadLabel(ini, section, font);
      benchmark::DoNotOptimize(dubrel::ReadColor(ini, section, "FLY-COLOR"));
    }
    int n = 1;
    // With 10 sections the loop reads SETUP1 to SETUP10, fails to find SETUP11 and leaves n at 11,
    // hence the check against sections + 1 below. A parser that lost a section would otherwise
    // look fast.
    for (std::string section = "SETUP1"; ini.SectionExists(section);
         section = "SETUP" + std::to_string(++n)) {
      ReadLabel(ini, section, font);
      benchmark::DoNotOptimize(ini.ReadString(section, "CAPTION", ""));
      benchmark::DoNotOptimize(ini.ReadString(section, "EXE", ""));
      benchmark::DoNotOptimize(dubrel::ReadColor(ini, section, "FLY-COLOR"));
    }
    if (n != sections + 1) state.SkipWithError("not every setup section was found");
  }
  state.SetComplexityN(sections);
  // One item is one setup section, so the items per second stay level across sizes if the time is
  // linear.
  state.SetItemsProcessed(state.iterations() * sections);
}
BENCHMARK(BM_SetUpReads)
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

// Loading and parsing alone: the first read of the file.
void BM_Load(benchmark::State& state) {
  const int sections = int(state.range(0));
  const std::string& path = MenuPath(sections);
  for (auto _ : state) {
    dubrel::TIniFile ini(path);
    // One lookup makes the file's contents needed, whether it is parsed on construction or on the
    // first query.
    benchmark::DoNotOptimize(ini.SectionExists("MAIN"));
  }
  state.SetComplexityN(sections);
  state.SetItemsProcessed(state.iterations() * sections);
}
// The same sizes as BM_SetUpReads, so that the difference between the two is the cost of the
// lookups.
BENCHMARK(BM_Load)
    ->RangeMultiplier(10)
    ->Range(10, 100000)
    ->Unit(benchmark::kMillisecond)
    ->Complexity(benchmark::oN);

}  // namespace

BENCHMARK_MAIN();
