// Start-up of the desktop program, measured the way a user meets it: from the
// moment the program starts (the launcher's wall clock just before it runs the
// program) to the page's first contentful paint (the page's time origin plus
// the paint entry; the page's time origin alone is also shown, as the start
// of navigation), and the memory of the program with WebKit's web and network
// processes once the page is ready and has settled. Each run uses a fresh
// profile, so nothing is cached by the web view; the system's file cache is warm
// after the first run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"

namespace {

using namespace quillora::desktop;

struct Memory {
  long rss_kib = 0;
  long pss_kib = 0;
};

// The "Rss:" and "Pss:" lines of one process's smaps_rollup.
Memory memory_of(pid_t pid) {
  Memory memory;
  std::ifstream rollup("/proc/" + std::to_string(pid) + "/smaps_rollup");
  std::string field;
  long kib = 0;
  std::string unit;
  while (rollup >> field) {
    if (field == "Rss:" && rollup >> kib >> unit) memory.rss_kib += kib;
    if (field == "Pss:" && rollup >> kib >> unit) memory.pss_kib += kib;
  }
  return memory;
}

std::string command_of(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // The page's memory use settles after its start-up work; measured after this.
  constexpr auto kSettle = 2s;
  std::vector<double> navigation_ms, first_paint_ms, rss_mib, pss_mib;
  std::vector<double> process_counts;
  std::printf("host start-up: %d runs, fresh profile each\n", runs);
  std::printf("%4s %15s %16s %10s %10s %10s\n", "run", "navigation ms", "first paint ms", "RSS MiB", "PSS MiB",
              "processes");
  for (int run = 1; run <= runs; ++run) {
    Profile profile;
    DesktopProgram program(profile);
    // The engine may report ready a frame before the first paint is recorded.
    if (!program.wait_for_page() ||
        !program.wait_until("performance.getEntriesByName('first-contentful-paint').length > 0")) {
      std::fprintf(stderr, "run %d: the page never became ready or never painted\n", run);
      return 1;
    }
    const json page = program.run(R"(
      const paint = performance.getEntriesByName('first-contentful-paint')[0];
      return {origin: performance.timeOrigin, paint: performance.timeOrigin + paint.startTime};)");
    const double started_ms = static_cast<double>(program.record().started_ns()) / 1e6;
    navigation_ms.push_back(page["origin"].get<double>() - started_ms);
    first_paint_ms.push_back(page["paint"].get<double>() - started_ms);

    std::this_thread::sleep_for(kSettle);
    std::vector<pid_t> processes{program.pid()};
    for (pid_t helper : descendants(program.pid())) processes.push_back(helper);
    Memory total;
    std::string split;  // PSS per process, to see where the memory is
    for (pid_t pid : processes) {
      const Memory memory = memory_of(pid);
      total.rss_kib += memory.rss_kib;
      total.pss_kib += memory.pss_kib;
      split += " " + command_of(pid) + "=" + std::to_string(memory.pss_kib / 1024);
    }
    rss_mib.push_back(static_cast<double>(total.rss_kib) / 1024);
    pss_mib.push_back(static_cast<double>(total.pss_kib) / 1024);
    process_counts.push_back(static_cast<double>(processes.size()));
    std::printf("%4d %15.1f %16.1f %10.1f %10.1f %10zu  PSS MiB:%s\n", run, navigation_ms.back(), first_paint_ms.back(),
                rss_mib.back(), pss_mib.back(), processes.size(), split.c_str());
    if (program.close() != "exit 0") {
      std::fprintf(stderr, "run %d: the program did not end cleanly\n", run);
      return 1;
    }
  }
  std::printf(
      "median: navigation start %.1f ms, first contentful paint %.1f ms, RSS %.1f MiB, PSS %.1f MiB (%.0f processes)\n",
      median(navigation_ms), median(first_paint_ms), median(rss_mib), median(pss_mib), median(process_counts));
  return 0;
}
