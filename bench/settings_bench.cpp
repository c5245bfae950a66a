// Loading and saving the options record: each opens, reads (and for a save
// writes, flushes and renames) the profile in a temporary directory.
#include "options.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace {

// Runs a benchmark in a fresh temporary directory holding a saved record.
class InTempDirectory {
  public:
    InTempDirectory() : previous_(std::filesystem::current_path()) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "trilith-bench-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        directory_ = pattern;
        std::filesystem::current_path(directory_);
        ResetOptions();
        SaveSound(NULLHANDLE);
    }
    ~InTempDirectory() {
        std::filesystem::current_path(previous_);
        std::filesystem::remove_all(directory_);
    }

  private:
    std::filesystem::path previous_;
    std::filesystem::path directory_;
};

void BM_LoadOptions(benchmark::State& state) {
    InTempDirectory directory;
    for (auto _ : state) {
        ResetOptions();
        benchmark::DoNotOptimize(LoadOptions(NULLHANDLE));
    }
}
BENCHMARK(BM_LoadOptions);

void BM_SaveSound(benchmark::State& state) {
    InTempDirectory directory;
    for (auto _ : state)
        benchmark::DoNotOptimize(SaveSound(NULLHANDLE));
}
BENCHMARK(BM_SaveSound)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
