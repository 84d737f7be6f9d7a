// Start-up of the desktop program, measured the way a user meets it: from the
// moment the program starts (the launcher's wall clock just before it runs the
// program) to the page's first contentful paint (the page's time origin plus
// the paint entry; the page's time origin alone is also shown, as the start
// of navigation) and to the frame that shows the workspace's editor with the
// library open, and the memory of the program with WebKit's web and network
// processes once the page is ready and has settled. Without a library each run
// uses a fresh profile, so nothing is cached by the web view; with one
// (QUILLORA_BENCH_LIBRARY, counts of generated articles of 2,000 words, 0 for
// none) the library is imported once and every run starts on that profile. The
// system's file cache is warm after the first run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "library_seed.hpp"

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

// The frame after the workspace's editor is there, in the page's clock.
constexpr const char* kWorkspaceShown = R"(
  const done = arguments[0];
  const shown = () => requestAnimationFrame(() => setTimeout(() => done(performance.now()), 0));
  if (document.querySelector('[data-testid="editor-content"]')) return shown();
  const observer = new MutationObserver(() => {
    if (!document.querySelector('[data-testid="editor-content"]')) return;
    observer.disconnect();
    shown();
  });
  observer.observe(document.body, {childList: true, subtree: true});)";

constexpr int kLibraryArticleWords = 2000;

// QUILLORA_BENCH_LIBRARY: a comma-separated list of library sizes, 0 for none.
std::vector<int> library_sizes() {
  const char* chosen = std::getenv("QUILLORA_BENCH_LIBRARY");
  if (chosen == nullptr || *chosen == '\0') return {0, 10, 1000};
  std::vector<int> sizes;
  for (const char* cursor = chosen; *cursor != '\0';) {
    char* end = nullptr;
    const long count = std::strtol(cursor, &end, 10);
    if (end == cursor || count < 0) {
      std::fprintf(stderr, "QUILLORA_BENCH_LIBRARY must list article counts, such as 0,10,1000\n");
      std::exit(2);
    }
    sizes.push_back(static_cast<int>(count));
    cursor = *end == ',' ? end + 1 : end;
  }
  return sizes;
}

struct Figures {
  std::vector<double> navigation_ms, first_paint_ms, workspace_ms, rss_mib, pss_mib, process_counts;
};

// One start on `profile`; false when the program failed.
bool measure_start(const Profile& profile, int run, Figures& figures) {
  // The engine may report ready a frame before the first paint is recorded.
  DesktopProgram program(profile);
  if (!program.wait_for_page() ||
      !program.wait_until("performance.getEntriesByName('first-contentful-paint').length > 0")) {
    std::fprintf(stderr, "run %d: the page never became ready or never painted\n", run);
    return false;
  }
  const json workspace = program.run_async(kWorkspaceShown);
  const json page = program.run(R"(
    const paint = performance.getEntriesByName('first-contentful-paint')[0];
    return {origin: performance.timeOrigin, paint: performance.timeOrigin + paint.startTime};)");
  const double started_ms = static_cast<double>(program.record().started_ns()) / 1e6;
  figures.navigation_ms.push_back(page["origin"].get<double>() - started_ms);
  figures.first_paint_ms.push_back(page["paint"].get<double>() - started_ms);
  figures.workspace_ms.push_back(page["origin"].get<double>() + workspace.get<double>() - started_ms);

  // The page's memory use settles after its start-up work; measured after this.
  std::this_thread::sleep_for(2s);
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
  figures.rss_mib.push_back(static_cast<double>(total.rss_kib) / 1024);
  figures.pss_mib.push_back(static_cast<double>(total.pss_kib) / 1024);
  figures.process_counts.push_back(static_cast<double>(processes.size()));
  std::printf("%4d %15.1f %16.1f %14.1f %10.1f %10.1f %10zu  PSS MiB:%s\n", run, figures.navigation_ms.back(),
              figures.first_paint_ms.back(), figures.workspace_ms.back(), figures.rss_mib.back(),
              figures.pss_mib.back(), processes.size(), split.c_str());
  if (program.close() != "exit 0") {
    std::fprintf(stderr, "run %d: the program did not end cleanly\n", run);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  // The library is read through the vault's keyring like a user's.
  KeyringDaemon keyring;
  std::vector<std::string> summaries;
  for (int library : library_sizes()) {
    Figures figures;
    std::unique_ptr<Profile> seeded;
    if (library == 0) {
      std::printf("host start-up: %d runs, fresh profile each\n", runs);
    } else {
      seeded = std::make_unique<Profile>();
      DesktopProgram program(*seeded);
      if (!program.wait_for_page() || !import_generated_library(program, library, kLibraryArticleWords) ||
          program.close() != "exit 0") {
        std::fprintf(stderr, "could not import a library of %d articles\n", library);
        return 1;
      }
      std::printf("host start-up: %d runs on one profile with %d more articles of %d words\n", runs, library,
                  kLibraryArticleWords);
    }
    std::printf("%4s %15s %16s %14s %10s %10s %10s\n", "run", "navigation ms", "first paint ms", "workspace ms",
                "RSS MiB", "PSS MiB", "processes");
    for (int run = 1; run <= runs; ++run) {
      Profile fresh;
      if (!measure_start(seeded ? *seeded : fresh, run, figures)) return 1;
    }
    char line[256];
    std::snprintf(line, sizeof line,
                  "library %4d: navigation start %.1f ms, first contentful paint %.1f ms, workspace %.1f ms, RSS %.1f "
                  "MiB, PSS %.1f MiB (%.0f processes)",
                  library, median(figures.navigation_ms), median(figures.first_paint_ms), median(figures.workspace_ms),
                  median(figures.rss_mib), median(figures.pss_mib), median(figures.process_counts));
    summaries.push_back(line);
  }
  std::printf("medians:\n");
  for (const auto& line : summaries) std::printf("  %s\n", line.c_str());
  return 0;
}
