// Runs the benchmarks after measuring the two floors and checking the pass
// structure the loop benchmarks count on, then prints every result as a
// ratio to its floor in one small table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_host.h"
#include "bench/loop_bench.h"
#include "bench/program_snapshot.h"
#include "bench/timing.h"

namespace {

// "BM_Repaint/normal/manual_time" -> "Repaint/normal": every benchmark here
// is timed by hand, so the suffix says nothing.
std::string short_name(std::string name) {
    if (name.rfind("BM_", 0) == 0) name.erase(0, 3);
    const std::string suffix = "/manual_time";
    if (name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0)
        name.erase(name.size() - suffix.size());
    return name;
}

// The console output as usual, and the table at the end.
class SummaryReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred || run.run_type != Run::RT_Iteration) continue;
            const auto ratio = run.counters.find("ratio_to_floor");
            if (ratio == run.counters.end()) continue;
            const double seconds = run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            rows_.push_back({run.benchmark_name(), run.report_label, seconds, double(ratio->second)});
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\nfloors, measured at start-up: screen fill %.2f us, palette-to-RGB %.2f us\n\n",
                    bench::floor_seconds(bench::Floor::fill) * 1e6, bench::floor_seconds(bench::Floor::convert) * 1e6);
        std::printf("| %-30s | %10s | %-15s | %9s |\n", "benchmark", "time (us)", "floor", "ratio");
        std::printf("|%s|%s|%s|%s|\n", std::string(32, '-').c_str(), std::string(12, '-').c_str(),
                    std::string(17, '-').c_str(), std::string(11, '-').c_str());
        for (const Row& row : rows_) {
            const std::string floor = row.label.rfind("vs ", 0) == 0 ? row.label.substr(3) : row.label;
            std::printf("| %-30s | %10.4g | %-15s | %9.3g |\n", short_name(row.name).c_str(), row.seconds * 1e6,
                        floor.c_str(), row.ratio);
        }
        // What presenting only the drawn boxes saves after a press.
        const Row* whole = find("Present/whole_frame");
        const Row* outline = find("Present/button_outline");
        if (whole != nullptr && outline != nullptr && outline->seconds > 0)
            std::printf("\nwhole-frame present / one button outline's present: %.1f\n",
                        whole->seconds / outline->seconds);
        std::fflush(stdout);
    }

private:
    struct Row {
        std::string name, label;
        double seconds, ratio;
    };
    const Row* find(const std::string& name) const {
        for (const Row& row : rows_)
            if (short_name(row.name) == name) return &row;
        return nullptr;
    }
    std::vector<Row> rows_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

    bench::start_program();
    if (!bench::loop_passes_are_as_timed()) return 1;
    bench::measure_floors();

    SummaryReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
