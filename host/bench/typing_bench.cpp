// Typing in the desktop program, measured where users type: from the key press
// (a capture-phase keydown) to the task after the next frame, in the editor of
// the whole program (the text converted, scored and saved on the way) and, as
// the baseline, in the same editor alone on a bare page (bench/bare-editor.html
// of the benchmark build of the page) in the same web view. Keys are real X key
// events typed by xdotool on the program's window. Series of the two pages
// alternate, so that a change in the machine's load falls on both.
//
// quillora_typing_bench [series [keys]]: 3 series of 60 keys per page and size
// by default (article sizes: QUILLORA_BENCH_WORDS; library sizes, the typed
// article and generated articles of 2,000 words beside it:
// QUILLORA_BENCH_LIBRARY); the program must embed the benchmark build of the page.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "desktop_program.hpp"
#include "keyring_daemon.hpp"
#include "library_seed.hpp"
#include "page_scripts.hpp"

namespace {

using namespace quillora::desktop;

constexpr const char* kArticleTitle = "Cách chăm sóc cây cảnh trong nhà";
constexpr int kKeyGapMs = 80;  // between two keys, as the Chromium benchmark types them

// The same probe and caret placement as page/bench/benchArticle.ts; the probe
// also keeps the rendering update's share (from the frame's start to the task
// after it: style, layout and paint) of each key, and the time between any two
// frames while typing, where work after a key's paint (a save) shows as a gap.
constexpr const char* kProbe = R"(
  window.__latencies = [];
  window.__renderings = [];
  window.__gaps = [];
  window.__pressed = 0;
  let previous = 0;
  const frame = (now) => {
    if (previous) window.__gaps.push(now - previous);
    previous = now;
    requestAnimationFrame(frame);
  };
  requestAnimationFrame(frame);
  document.addEventListener('keydown', () => {
    window.__pressed += 1;
    const pressed = performance.now();
    requestAnimationFrame(() => {
      const frame = performance.now();
      setTimeout(() => {
        const painted = performance.now();
        window.__latencies.push(painted - pressed);
        window.__renderings.push(painted - frame);
      }, 0);
    });
  }, true);
  return true;)";

constexpr const char* kCaretAtEnd = R"(
  const editor = document.querySelector('[data-testid="editor-content"]');
  const last = [...editor.querySelectorAll('p')].pop() ?? editor;
  editor.focus();
  const range = document.createRange();
  range.selectNodeContents(last);
  range.collapse(false);
  const selection = getSelection();
  selection.removeAllRanges();
  selection.addRange(range);
  return true;)";

struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void require(::testing::AssertionResult result) {
  if (!result) throw Failure(result.message());
}

double quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const auto index = std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())));
  return values[index];
}

struct Summary {
  double median = 0, p95 = 0, rendering = 0, gap_p95 = 0, gap_max = 0;
  std::string series_medians;
};

// Loads one of the program's own documents in its web view and waits for it.
void open_document(DesktopProgram& program, const std::string& path) {
  program.run("location.href = arguments[0]; return true;", json::array({"quillora://localhost" + path}));
  require(program.wait_until(
      "location.pathname + location.search === " + json(path).dump() +
          " && document.readyState === 'complete' && document.documentElement.dataset.engine === 'ready'",
      60s));
}

constexpr int kLibraryArticleWords = 2000;

// The article, imported through the program's own backup import with the rest
// of a library of `library` articles, then opened.
void open_article(DesktopProgram& program, const std::string& backup, int library) {
  open_document(program, "/index.html");
  require(import_generated_library(program, library, kLibraryArticleWords, json::parse(backup)["articles"][0]));
  // The imported article comes first, so it is the one opened after a reload.
  program.run("location.reload(); return true;");
  std::this_thread::sleep_for(200ms);
  require(
      program.wait_until("document.documentElement.dataset.engine === 'ready' && "
                         "document.querySelector('[data-testid=input-article-title]')?.value === " +
                             json(kArticleTitle).dump(),
                         300s));
}

struct Series {
  std::vector<double> samples, renderings, gaps;
  int lost = 0;  // keys typed on the window that never reached the page as a keydown
};

Series type_series(DesktopProgram& program, int keys) {
  program.run(kCaretAtEnd);
  const std::string window = std::to_string(visible_window(program.pid()));
  // The first keys after the window takes the focus may reach GTK before the
  // web view has it: two keys, unmeasured, then the series.
  if (run_tool({"xdotool", "windowfocus", "--sync", window, "key", "--delay", "100", "x", "space"}).code != 0) {
    throw Failure("xdotool could not type");
  }
  require(program.wait_until("window.__latencies.length === 2", 10s));
  program.run(
      "window.__latencies = []; window.__renderings = []; window.__gaps = []; window.__pressed = 0; return true;");
  std::vector<std::string> command{"xdotool", "key", "--delay", std::to_string(kKeyGapMs)};
  for (int index = 0; index < keys; ++index) command.push_back(index % 2 == 0 ? "x" : "space");
  if (run_tool(command, 120s).code != 0) throw Failure("xdotool could not type");
  std::this_thread::sleep_for(500ms);
  require(program.wait_until("window.__latencies.length === window.__pressed", 10s));
  Series series;
  series.samples = program.run("return window.__latencies;").get<std::vector<double>>();
  series.renderings = program.run("return window.__renderings;").get<std::vector<double>>();
  series.gaps = program.run("return window.__gaps;").get<std::vector<double>>();
  series.lost = keys - static_cast<int>(series.samples.size());
  return series;
}

// One page's series at one article size.
struct Typed {
  std::vector<std::vector<double>> series;
  std::vector<double> renderings, gaps;
  int lost = 0;

  void add(const Series& typed) {
    series.push_back(typed.samples);
    renderings.insert(renderings.end(), typed.renderings.begin(), typed.renderings.end());
    gaps.insert(gaps.end(), typed.gaps.begin(), typed.gaps.end());
    lost += typed.lost;
  }
};

Summary summarise(const Typed& typed) {
  std::vector<double> all;
  Summary summary;
  for (const auto& values : typed.series) {
    all.insert(all.end(), values.begin(), values.end());
    char text[32];
    std::snprintf(text, sizeof text, "%s%.1f", summary.series_medians.empty() ? "" : " ", quantile(values, 0.5));
    summary.series_medians += text;
  }
  summary.median = quantile(all, 0.5);
  summary.p95 = quantile(all, 0.95);
  summary.rendering = quantile(typed.renderings, 0.5);
  summary.gap_p95 = quantile(typed.gaps, 0.95);
  summary.gap_max = quantile(typed.gaps, 1.0);
  return summary;
}

struct Row {
  int library;
  int words;
  Typed program, bare;
};

// One article size in one library size: the bare editor's series and the program's, alternately.
Row measure(DesktopProgram& program, int library, int words, int series_count, int keys) {
  require(program.wait_for_page());
  program.session().set_window_rect(1280, 800);
  const std::string bare_path = "/bench/bare-editor.html?words=" + std::to_string(words);
  open_document(program, bare_path);
  const std::string backup =
      program.run("return window.quilloraBench.benchBackup(arguments[0]);", json::array({words}));
  open_article(program, backup, library);
  Row row{library, words, {}, {}};
  // A first series on each page, not counted: the program's start-up work
  // and the web view's first compilations would otherwise fall on it.
  for (int series = -1; series < series_count; ++series) {
    open_document(program, bare_path);
    program.run(kProbe);
    Series typed = type_series(program, keys);
    if (series >= 0) row.bare.add(typed);
    open_document(program, "/index.html");
    require(program.wait_until("document.querySelector('[data-testid=editor-content]')", 300s));
    program.run(kProbe);
    typed = type_series(program, keys);
    if (series >= 0) row.program.add(typed);
  }
  return row;
}

// A comma-separated list of positive counts from the environment, or the defaults.
std::vector<int> counts_from(const char* variable, std::vector<int> defaults) {
  const char* chosen = std::getenv(variable);
  if (chosen == nullptr || *chosen == '\0') return defaults;
  std::vector<int> counts;
  for (const char* cursor = chosen; *cursor != '\0';) {
    char* end = nullptr;
    const long count = std::strtol(cursor, &end, 10);
    if (end == cursor || count <= 0) throw Failure(std::string(variable) + " must list counts, such as 100,5000");
    counts.push_back(static_cast<int>(count));
    cursor = *end == ',' ? end + 1 : end;
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  const int series_count = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const int keys = argc > 2 ? std::max(1, std::atoi(argv[2])) : 60;
  std::vector<Row> rows;
  try {
    KeyringDaemon keyring;
    const std::vector<int> libraries = counts_from("QUILLORA_BENCH_LIBRARY", {10, 1000});
    const std::vector<int> sizes = counts_from("QUILLORA_BENCH_WORDS", {100, 5000, 20000});
    for (int library : libraries) {
      for (int words : sizes) {
        Profile profile;
        DesktopProgram program(profile);
        try {
          rows.push_back(measure(program, library, words, series_count, keys));
        } catch (const std::exception& error) {
          // Say how the program ended when it went away under the benchmark.
          const auto ended = program.record().status();
          throw Failure(std::string(error.what()) + (ended ? " (the program ended: " + *ended + ")" : ""));
        }
        if (program.close() != "exit 0") throw Failure("the program did not end cleanly");
      }
    }
  } catch (const std::exception& error) {
    std::fprintf(stderr, "typing benchmark: %s\n", error.what());
    return 1;
  }
  std::printf("keystroke to painted frame, desktop program (WebKitGTK; %d series of %d keys per page)\n", series_count,
              keys);
  std::printf(
      "library  words   program median  p95 (series medians)   bare editor median  p95   ratio median  p95   "
      "keys lost   rendering median, program / bare   frame gap p95, max: program / bare\n");
  for (const auto& row : rows) {
    const Summary program = summarise(row.program);
    const Summary bare = summarise(row.bare);
    std::printf("%-9d%-8d%14.1f%6.1f (%s)%14.1f%6.1f%12.2f%6.2f   %d / %d%17.1f / %.1f%21.1f, %.1f / %.1f, %.1f\n",
                row.library, row.words, program.median, program.p95, program.series_medians.c_str(), bare.median,
                bare.p95, program.median / bare.median, program.p95 / bare.p95, row.program.lost, row.bare.lost,
                program.rendering, bare.rendering, program.gap_p95, program.gap_max, bare.gap_p95, bare.gap_max);
  }
  return 0;
}
