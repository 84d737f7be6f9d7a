#pragma once

#include <chrono>
#include <string>

#include "desktop_program.hpp"
#include "page_scripts.hpp"

// A large library put into the program the way a user brings one in: a backup
// file of generated Vietnamese articles, made inside the page (so that megabytes
// of text never cross the WebDriver session) and handed to the page's own backup
// import. Used by the large-library test and by the start-up and typing benchmarks.
namespace quillora::desktop {

// Arguments: the number of articles, their words, and optionally the first
// article itself (the one the workspace opens after a restart, since imported
// articles come first). Every generated body differs, so no two articles score
// or count alike. Answers the backup's size in characters.
constexpr const char* kImportGeneratedLibrary = R"(
  const [count, words, first] = arguments;
  const vocabulary = ('cách chăm sóc cây cảnh trong nhà luôn xanh tốt với ánh sáng nước và đất phù hợp cho người ' +
      'mới bắt đầu tưới đúng lúc bón phân hữu cơ giữ độ ẩm thoáng khí lá vàng rễ khỏe mùa khô mùa mưa chậu gốm ' +
      'ban công cửa sổ bóng râm nắng sớm').split(' ');
  const body = (seed) => {
    const lines = [];
    let written = 0;
    for (let section = 1; written < words; section += 1) {
      lines.push(`## Phần ${section}: chăm sóc cây cảnh ${seed}`, '');
      for (let paragraph = 0; paragraph < 4 && written < words; paragraph += 1) {
        const length = Math.min(60, words - written);
        const picked = Array.from({length}, (_, index) =>
            vocabulary[(index * 7 + section * 3 + paragraph + seed * 11) % vocabulary.length]);
        lines.push(`${picked.join(' ')}.`, '');
        written += length;
      }
    }
    return lines.join('\n');
  };
  const articles = first ? [first] : [];
  for (let index = articles.length; index < count; index += 1) {
    articles.push({
      id: `art-library-${index}`,
      title: `Bài ${index + 1}: cách chăm sóc cây cảnh trong nhà`,
      metaDescription: `Hướng dẫn số ${index + 1} về chăm sóc cây cảnh trong nhà cho người mới bắt đầu.`,
      focusKeyword: 'chăm sóc cây cảnh',
      lsiKeywords: ['ánh sáng', 'tưới nước'],
      contentType: 'blog',
      tone: '',
      targetAudience: '',
      searchIntent: '',
      content: body(index),
      createdAt: 1,
      updatedAt: 1 + index,
    });
  }
  const backup = JSON.stringify({app: 'quillora', version: '0.1.7', exportedAt: 0, articleCount: count, articles});
  const input = document.querySelector('input[type=file][accept*=json]');
  const transfer = new DataTransfer();
  transfer.items.add(new File([backup], 'library.json', {type: 'application/json'}));
  input.files = transfer.files;
  input.dispatchEvent(new Event('change', {bubbles: true}));
  return backup.length;)";

// Imports such a library into the program's open workspace and waits until it
// is saved; the question and the notice of the import are answered as they come.
inline ::testing::AssertionResult import_generated_library(DesktopProgram& program, int count, int words,
                                                           const json& first = nullptr) {
  using namespace std::chrono_literals;
  if (auto ready = program.wait_until("document.querySelector('input[type=file][accept*=json]') !== null"); !ready) {
    return ready;
  }
  program.run(kRecordDialogs);
  program.run(kImportGeneratedLibrary, json::array({count, words, first}));
  if (auto answered = program.wait_until("window.__alerts.length === 2", 300s); !answered) return answered;
  return program.wait_until(
      "document.querySelector('[data-testid=editor-save-status]')?.textContent.includes('Đã lưu')", 300s);
}

}  // namespace quillora::desktop
