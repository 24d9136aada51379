// The usual table, then each case's time over its floor's: a benchmark named
// "MEASURED/case" against "FLOOR/case".
#pragma once

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

class FloorRatioReporter : public benchmark::ConsoleReporter {
 public:
  FloorRatioReporter(std::string measured, std::string floor)
      : measured_(std::move(measured)), floor_(std::move(floor)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the median stands for the benchmark, otherwise the single run.
      const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      if (!run.error_occurred && (run.run_type == Run::RT_Iteration || median))
        times_[run.run_name.function_name] = run.GetAdjustedRealTime();
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const auto& [name, time] : times_) {
      if (name.rfind(measured_ + "/", 0) != 0) continue;
      const std::string item = name.substr(measured_.size() + 1);
      const auto floor = times_.find(floor_ + "/" + item);
      if (floor == times_.end()) continue;
      std::printf("%s: %s / %s = %.3f\n", item.c_str(), measured_.c_str(), floor_.c_str(),
                  time / floor->second);
    }
  }

 private:
  std::string measured_, floor_;
  std::map<std::string, double> times_;
};
