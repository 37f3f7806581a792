// What every benchmark program shares: the measured times by benchmark name, and the ratios it reports.
//
// A program registers its benchmarks as usual and names its ratios with addRatio; the shared main runs
// the benchmarks (their table goes to standard error) and prints one line per ratio on standard output:
// "ratio NAME VALUE", VALUE being our time divided by the peer's or the floor's, so smaller is better.
#pragma once

#include <filesystem>
#include <string>

namespace bench {

// Reports time(ours) / time(reference) under name once both benchmarks have run.
void addRatio(std::string name, std::string ours, std::string reference);

// A new, empty folder of the program's own under the temporary folder ("vocary-bench-NAME-" and a random
// tail); the program ends when it cannot be made.
std::filesystem::path makeTemporaryFolder(const std::string& name);

// A folder of makeTemporaryFolder's that goes, with everything in it, when the object ends.
class TemporaryFolder {
public:
    explicit TemporaryFolder(const std::string& name) : path_(makeTemporaryFolder(name)) {}
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace bench
