// What waking the reader's sleeping threads costs: runs of one part per processor on
// measure::WorkerThreads, each after the threads have slept for 3 ms, as between two images.
// Every part waits, awake, until 300 µs (or the first argument's µs) after the run began, so
// that each thread that wakes within that time takes one; the probe records when and on which
// thread each part began. Prints the medians over the runs: when the calling thread was back from
// waking the others (its first part), when the first and the last woken thread began its first
// part, and how many woken threads took part at all.

#include "measure/WorkerThreads.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double microseconds(Clock::duration duration) {
    return std::chrono::duration<double, std::micro>(duration).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    constexpr int kRuns = 200;
    const auto partLength = std::chrono::microseconds(argc > 1 ? std::atoi(argv[1]) : 300);
    const unsigned parts = std::max(2u, std::thread::hardware_concurrency());
    measure::WorkerThreads& threads = measure::WorkerThreads::shared();
    std::vector<double> callerBack;
    std::vector<double> firstWoken;
    std::vector<double> lastWoken;
    std::vector<double> wokenThreads;
    for (int run = 0; run <= kRuns; ++run) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<Clock::time_point> began(parts);
        std::vector<std::thread::id> takenBy(parts);
        std::atomic<bool> callerStarted{false};
        const Clock::time_point start = Clock::now();
        double back = 0.0;
        threads.run(parts, [&](unsigned part) {
            began[part] = Clock::now();
            takenBy[part] = std::this_thread::get_id();
            if (takenBy[part] == caller && !callerStarted.exchange(true)) {
                back = microseconds(began[part] - start);
            }
            while (Clock::now() - start < partLength) {
            }
        });
        if (run == 0) {
            continue; // the threads are made by the first run
        }
        std::map<std::thread::id, double> firstPartOf; // of each woken thread
        for (unsigned part = 0; part < parts; ++part) {
            if (takenBy[part] == caller) {
                continue;
            }
            const double began_us = microseconds(began[part] - start);
            const auto entry = firstPartOf.emplace(takenBy[part], began_us).first;
            entry->second = std::min(entry->second, began_us);
        }
        callerBack.push_back(back);
        wokenThreads.push_back(static_cast<double>(firstPartOf.size()));
        if (!firstPartOf.empty()) {
            const auto [earliest, latest] = std::minmax_element(
                firstPartOf.begin(), firstPartOf.end(),
                [](const auto& one, const auto& other) { return one.second < other.second; });
            firstWoken.push_back(earliest->second);
            lastWoken.push_back(latest->second);
        }
    }
    std::printf(
        "%u parts of %lld us, %d runs after 3 ms asleep, medians: caller back from waking %.1f us, "
        "first woken thread %.1f us, last woken thread %.1f us, woken threads at work "
        "%.0f of %u\n",
        parts, static_cast<long long>(partLength.count()), kRuns, median(callerBack),
        median(firstWoken), median(lastWoken), median(wokenThreads), parts - 1);
    return 0;
}
