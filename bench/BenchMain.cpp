/*
 * Runs every registered benchmark with a reporter that records each one's time, then prints one
 * "ratio <name> <value>" line on stdout for each pair registered through addRatio. Benchmarks and
 * their ratios are registered from static initialisers in other files before main runs. The table
 * and any errors go to stderr, so stdout holds only ratio lines. The exit status is 1 when any
 * ratio lacked one of its two runs.
 */
#include "Ratios.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include <stdlib.h>
#include <unistd.h>

namespace bench {

std::filesystem::path makeTemporaryFolder(const std::string& name)
{
    std::string pattern = (std::filesystem::temp_directory_path() / ("vocary-bench-" + name + "-XXXXXX")).string();
    // mkdtemp replaces the XXXXXX in place with a unique suffix and creates the folder; without it
    // no benchmark can run, so the program ends.
    if (!::mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return pattern;
}

TemporaryFolder::~TemporaryFolder()
{
    std::error_code ignored;
    // The error_code overload keeps a failed removal from throwing out of a destructor.
    std::filesystem::remove_all(path_, ignored);
}

namespace {

struct Ratio {
    std::string name, ours, reference;
};

std::vector<Ratio>& ratios()
{
    // A function-local static is built on first use, so addRatio works from another file's static
    // initialiser whatever order the files initialise in.
    static std::vector<Ratio> list;
    return list;
}

// Prints the usual table and keeps each benchmark's real time per iteration, in nanoseconds: the median of
// its repetitions when it has several (a figure that other work on the machine disturbs least).
class RecordingReporter : public benchmark::ConsoleReporter {
public:
    explicit RecordingReporter(OutputOptions options) : ConsoleReporter(options) {}

    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            if (run.error_occurred)
                continue;
            const std::string name = run.run_name.function_name;
            // Aggregates other than the median are dropped. A median overwrites any plain run of
            // that name and blocks later plain runs, so a repeated benchmark keeps its median.
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Aggregate && !median)
                continue;
            if (!median && medians.count(name))
                continue;
            if (median)
                medians.insert(name);
            // Converted to nanoseconds so benchmarks registered with different units divide
            // correctly: 250 µs becomes 250000.
            times[name] = run.GetAdjustedRealTime() * toNanoseconds(run.time_unit);
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;

private:
    static double toNanoseconds(benchmark::TimeUnit unit)
    {
        switch (unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1;
        }
    }

    std::set<std::string> medians;
};

// The table's colours as --benchmark_color asks: the library reads the flag only for a reporter of its own
// making. "auto", the default, colours a terminal only.
benchmark::ConsoleReporter::OutputOptions outputOptions(int argc, char** argv)
{
    constexpr std::string_view kFlag = "--benchmark_color=";
    std::string_view value = "auto";
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]).substr(0, kFlag.size()) == kFlag)
            value = std::string_view(argv[i]).substr(kFlag.size());
    bool colour = false;
    if (value == "auto")
        colour = ::isatty(STDERR_FILENO) != 0;
    else
        colour = value == "true" || value == "yes" || value == "1" || value == "on" || value == "force";
    return colour ? benchmark::ConsoleReporter::OO_ColorTabular : benchmark::ConsoleReporter::OO_Tabular;
}

} // namespace

void addRatio(std::string name, std::string ours, std::string reference)
{
    ratios().push_back({std::move(name), std::move(ours), std::move(reference)});
}

} // namespace bench

int main(int argc, char** argv)
{
    // Read before Initialize, which consumes the flags it recognises from argv.
    const benchmark::ConsoleReporter::OutputOptions options = bench::outputOptions(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench::RecordingReporter reporter(options);
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    int missing = 0;
    for (const bench::Ratio& ratio : bench::ratios()) {
        auto ours = reporter.times.find(ratio.ours);
        auto reference = reporter.times.find(ratio.reference);
        // A reference time of zero or less would make the quotient meaningless, so it counts as
        // missing.
        if (ours == reporter.times.end() || reference == reporter.times.end() || reference->second <= 0) {
            std::cerr << "no ratio " << ratio.name << ": " << ratio.ours << " or " << ratio.reference
                      << " did not run\n";
            ++missing;
            continue;
        }
        // For example, 120000 ns against 80000 ns prints "ratio name 1.500".
        std::printf("ratio %s %.3f\n", ratio.name.c_str(), ours->second / reference->second);
    }
    std::fflush(stdout);
    return missing == 0 ? 0 : 1;
}
