#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <iostream>
#include <map>
#include <vector>

namespace bench {
namespace {

struct Ratio {
    std::string name, ours, reference;
};

std::vector<Ratio>& ratios()
{
    static std::vector<Ratio> list;
    return list;
}

// Prints the usual table and keeps each benchmark's real time per iteration, in nanoseconds.
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred)
                continue;
            const double perIteration = run.real_accumulated_time / double(run.iterations);
            times[run.benchmark_name()] = perIteration * 1e9;
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

} // namespace

void addRatio(std::string name, std::string ours, std::string reference)
{
    ratios().push_back({std::move(name), std::move(ours), std::move(reference)});
}

} // namespace bench

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RecordingReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int missing = 0;
    for (const bench::Ratio& ratio : bench::ratios()) {
        auto ours = reporter.times.find(ratio.ours);
        auto reference = reporter.times.find(ratio.reference);
        if (ours == reporter.times.end() || reference == reporter.times.end() || reference->second <= 0) {
            std::cerr << "no ratio " << ratio.name << ": " << ratio.ours << " or " << ratio.reference
                      << " did not run\n";
            ++missing;
            continue;
        }
        std::printf("ratio %s %.3f\n", ratio.name.c_str(), ours->second / reference->second);
    }
    std::fflush(stdout);
    return missing == 0 ? 0 : 1;
}
