// The article typed into by the keystroke benchmarks, in both browsers and on
// both pages: about `words` Vietnamese words in sections of paragraphs.
export function articleBody(words: number): string {
  const vocabulary = 'cách chăm sóc cây cảnh trong nhà luôn xanh tốt với ánh sáng nước và đất phù hợp cho người mới'.split(' ');
  const lines: string[] = [];
  let written = 0;
  for (let section = 1; written < words; section += 1) {
    lines.push(`## Phần ${section} về cách chăm sóc cây cảnh`, '');
    for (let paragraph = 0; paragraph < 4 && written < words; paragraph += 1) {
      const length = Math.min(60, words - written);
      lines.push(Array.from({ length }, (_, index) => vocabulary[(index * 7 + section) % vocabulary.length]).join(' '), '');
      written += length;
    }
  }
  return lines.join('\n');
}

// A backup file holding that article alone, for the program's own import.
export function benchBackup(words: number): string {
  return JSON.stringify({
    app: 'quillora',
    version: '0.1.7',
    exportedAt: 0,
    articleCount: 1,
    articles: [
      {
        id: `art-bench-${words}`,
        title: 'Cách chăm sóc cây cảnh trong nhà',
        metaDescription: '',
        focusKeyword: 'cách chăm sóc cây cảnh',
        lsiKeywords: ['ánh sáng', 'tưới nước'],
        contentType: 'blog',
        tone: '',
        targetAudience: '',
        searchIntent: '',
        content: articleBody(words),
        createdAt: 1,
        updatedAt: 1,
      },
    ],
  });
}

// Installed on the page under test: every key pressed, from the capture-phase
// keydown to the task after the next frame (React has rendered and the frame is
// painted by then), in milliseconds.
export const latencyProbe = `
  window.__latencies = [];
  document.addEventListener('keydown', () => {
    const pressed = performance.now();
    requestAnimationFrame(() => setTimeout(() => window.__latencies.push(performance.now() - pressed), 0));
  }, true);`;

// Puts the caret at the end of the body's last paragraph and focuses the editor.
export const caretAtEnd = `
  const editor = document.querySelector('[data-testid="editor-content"]');
  const last = [...editor.querySelectorAll('p')].pop() ?? editor;
  editor.focus();
  const range = document.createRange();
  range.selectNodeContents(last);
  range.collapse(false);
  const selection = getSelection();
  selection.removeAllRanges();
  selection.addRange(range);`;
