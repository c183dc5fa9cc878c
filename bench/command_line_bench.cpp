// `spektrum --auswerten` on two spectra of the largest size (their folder, or the two files
// named), as a whole process, against reading the two files alone (the two ReadSpectrum calls)
// in this process, timed in pairs. Beside it, what the process costs without reading (a folder
// without spectra: it ends right after its start), the identification and fits in this process,
// reading included, and the least that a fresh process takes to read the two files on as many
// threads (command_line_floor.cpp), so that the figure can be taken apart.

#include "bench_data.h"
#include "paired_timing.h"

#include "app/SpectrumReader.h"
#include "measure/AutomaticEvaluation.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <span>
#include <string>
#include <vector>

extern char** environ;

namespace {

std::string dataFolder;

// Runs a program to its end with its output thrown away; its exit code.
int runToItsEnd(std::vector<std::string> call) {
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::vector<char*> arguments;
    for (std::string& argument : call) {
        arguments.push_back(argument.data());
    }
    arguments.push_back(nullptr);
    pid_t child = 0;
    const int spawned =
        posix_spawn(&child, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
        return -1;
    }
    return WEXITSTATUS(status);
}

int runEvaluation(const std::string& folder) {
    return runToItsEnd({SPEKTRUM_EXECUTABLE, "--auswerten", folder});
}

// The two images named, as `spektrum --auswerten OST WEST`.
int runNamedEvaluation(const std::string& folder) {
    return runToItsEnd(
        {SPEKTRUM_EXECUTABLE, "--auswerten", folder + "/randlin1.pic", folder + "/randlin2.pic"});
}

void readBoth(const std::string& folder, Profile& east, Profile& west) {
    ReadSpectrum(folder + "/randlin1.pic", east);
    ReadSpectrum(folder + "/randlin2.pic", west);
    benchmark::DoNotOptimize(west);
}

const std::string kLargest = "largest-spectra";

void CommandLineBench(benchmark::State& state, const std::string& images,
                      int (*evaluate)(const std::string&)) {
    const std::string folder = dataFolder + "/" + images;
    if (evaluate(folder) != 0) {
        state.SkipWithError("spektrum --auswerten did not evaluate the images");
        return;
    }
    int exitCode = 0;
    Profile east{};
    Profile west{};
    RunPaired(
        state, [&] { exitCode |= evaluate(folder); }, [&] { readBoth(folder, east, west); });
    if (exitCode != 0) {
        state.SkipWithError("spektrum --auswerten failed during the runs");
    }
}

// The process start alone: no spectra to read, so the program ends with its message.
void ProcessStartBench(benchmark::State& state) {
    const std::string folder = dataFolder + "/" + kLargest;
    const std::string empty = dataFolder + "/no-spectra";
    std::filesystem::create_directories(empty);
    Profile east{};
    Profile west{};
    RunPaired(
        state, [&] { benchmark::DoNotOptimize(runEvaluation(empty)); },
        [&] { readBoth(folder, east, west); });
}

// The floor: a fresh process that only reads the two files, on as many threads.
void FloorProcessBench(benchmark::State& state) {
    const std::string folder = dataFolder + "/" + kLargest;
    const std::vector<std::string> floor = {SPEKTRUM_COMMAND_LINE_FLOOR, folder + "/randlin1.pic",
                                            folder + "/randlin2.pic"};
    if (runToItsEnd(floor) != 0) {
        state.SkipWithError("the floor process could not read the images");
        return;
    }
    Profile east{};
    Profile west{};
    RunPaired(
        state, [&] { benchmark::DoNotOptimize(runToItsEnd(floor)); },
        [&] { readBoth(folder, east, west); });
}

// Reading, identification and fits in this process, against the reading alone.
void InProcessBench(benchmark::State& state) {
    const std::string folder = dataFolder + "/" + kLargest;
    Profile east{};
    Profile west{};
    bool evaluated = true;
    RunPaired(
        state,
        [&] {
            readBoth(folder, east, west);
            const auto evaluation = measure::evaluateAutomatically(
                std::span<const std::int32_t>(east.data(), ImageWidth),
                std::span<const std::int32_t>(west.data(), ImageWidth), "east", "west");
            evaluated = evaluated && evaluation.ok();
            benchmark::DoNotOptimize(evaluation.rows.data());
        },
        [&] { readBoth(folder, east, west); });
    if (!evaluated) {
        state.SkipWithError("the evaluation failed");
    }
}

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    dataFolder = BenchDataFolder(argc, argv);
    benchmark::RegisterBenchmark("CommandLineEvaluation/largest", CommandLineBench, kLargest,
                                 runEvaluation)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("CommandLineEvaluation/largest_named", CommandLineBench, kLargest,
                                 runNamedEvaluation)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("CommandLineEvaluation/process_start", ProcessStartBench)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("CommandLineEvaluation/floor_process", FloorProcessBench)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("CommandLineEvaluation/in_process", InProcessBench)
        ->UseManualTime()
        ->Iterations(8);
    benchmark::RegisterBenchmark("CommandLineEvaluation/sample", CommandLineBench,
                                 std::string("sample"), runEvaluation)
        ->UseManualTime()
        ->Iterations(40);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
