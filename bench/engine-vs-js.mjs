// Side by side, in one Node process: the WebAssembly engine against the JavaScript
// libraries a user would otherwise reach for (marked, turndown, yoastseo) and against a
// plain-JavaScript floor, on the same generated Vietnamese articles of 1,000, 5,000 and
// 20,000 words. Every iteration is a new keystroke (one changed token), so no cache helps.
//
//   node bench/engine-vs-js.mjs [--quick]
// Run from the repository root after `make engine-wasm` and `npm ci` in page/.
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';

const root = fileURLToPath(new URL('..', import.meta.url));
const require = createRequire(`${root}page/package.json`);

// The engine is measured through the page's own typed module (page/src/engine), so
// the figures include what the page pays to move texts in and out of WebAssembly.
const typescript = require('typescript');
const wrapper = typescript.transpileModule(readFileSync(`${root}page/src/engine/index.ts`, 'utf8'), {
  compilerOptions: { module: typescript.ModuleKind.ESNext, target: typescript.ScriptTarget.ES2022 },
}).outputText.replace("'@quillora/engine-wasm'", JSON.stringify(pathToFileURL(`${root}build/core-wasm/quillora_engine.mjs`).href));
// The page's build puts in the constants it shares with the host (vite.config.ts, `define`).
const shared = readFileSync(`${root}assets/shared-constants.json`, 'utf8');
mkdirSync(`${root}build/bench`, { recursive: true });
writeFileSync(`${root}build/bench/engine.mjs`, `const __QUILLORA_SHARED__ = ${shared};\n${wrapper}`);
const engine = await import(pathToFileURL(`${root}build/bench/engine.mjs`).href);
await engine.loadEngine();
const { marked } = require('marked');
const TurndownService = require('turndown');
const yoast = require('yoastseo');
const YoastResearcher = require('yoastseo/build/languageProcessing/languages/_default/Researcher').default;

const quick = process.argv.includes('--quick');

const words = ['cà', 'phê', 'phin', 'Việt', 'Nam', 'hương', 'vị', 'đậm', 'đà', 'người', 'pha', 'nước', 'sôi', 'hạt', 'rang',
  'xay', 'thơm', 'ngon', 'sáng', 'uống', 'đường', 'sữa', 'đặc', 'đá', 'quán', 'truyền', 'thống', 'Đà', 'Lạt', 'Buôn'];

// The same generator as core/bench/engine_bench.cpp.
function article(count) {
  let seed = 12345;
  const next = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed >>> 16) % words.length;
  };
  let out = '# Hướng dẫn pha cà phê phin ngon tại nhà\n\n';
  let written = 0;
  let section = 0;
  while (written < count) {
    out += `## Phần ${++section} về cà phê phin\n\n`;
    for (let i = 0; i < 150 && written < count; i += 1, written += 1) {
      if (i > 0) out += i % 25 === 0 ? '\n\n' : ' ';
      const word = words[next()];
      out += i % 40 === 7 ? `**${word}**` : word;
    }
    out += '\n\n';
    if (section % 3 === 0) out += '- Chọn hạt rang vừa\n- Ủ cà phê 30 giây\n- Rót nước thật chậm\n\n';
  }
  return `${out}## Câu hỏi thường gặp\n\nCà phê phin có đắng không? Tùy cách pha.`;
}

// A keystroke: one letter of a word changes, at a position that moves every time; tags
// and entities are left alone, as typing in the editor leaves them.
function keystroke(text, iteration) {
  let at = ((iteration * 7919) % (text.length - 8)) + 4;
  for (;;) {
    const tagOpen = text.lastIndexOf('<', at);
    const insideTag = tagOpen !== -1 && text.lastIndexOf('>', at - 1) < tagOpen;
    const entityOpen = text.lastIndexOf('&', at);
    const insideEntity = entityOpen !== -1 && entityOpen > text.lastIndexOf(';', at - 1) && at - entityOpen < 8;
    if (!insideTag && !insideEntity && /\p{L}/u.test(text[at])) break;
    at = (at + 1) % text.length;
  }
  const letter = text[at] === 'x' ? 'y' : 'x';
  // Flattened, as the editor's serialiser hands out flat strings; every contender gets
  // the same flat input, outside the timing.
  return Buffer.from(text.slice(0, at) + letter + text.slice(at + 1), 'utf16le').toString('utf16le');
}

function measure(run, input, iterations) {
  const times = [];
  for (let warm = 0; warm < Math.min(3, iterations); warm += 1) run(keystroke(input, warm + 1000));
  for (let iteration = 0; iteration < iterations; iteration += 1) {
    const changed = keystroke(input, iteration);
    const start = performance.now();
    run(changed);
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  const pick = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
  return { median: pick(0.5), p95: pick(0.95), iterations };
}

const title = 'Hướng dẫn pha cà phê phin ngon tại nhà cho người mới';
const meta = 'Cách pha cà phê phin ngon, đậm đà hương vị Việt Nam tại nhà với hạt rang xay và sữa đặc.';
const keyword = 'cà phê phin';
const lsi = ['hạt rang', 'sữa đặc', 'đá'];

const turndown = new TurndownService({ headingStyle: 'atx', bulletListMarker: '-' });
const floor = (markdown) => {
  const lower = markdown.toLowerCase();
  const tokens = lower.split(/\s+/).filter(Boolean);
  let count = 0;
  for (let at = lower.indexOf(keyword); at !== -1; at = lower.indexOf(keyword, at + keyword.length)) count += 1;
  return { words: tokens.length, count };
};
const yoastScore = (html) => {
  const paper = new yoast.Paper(html, { keyword, title, description: meta, synonyms: lsi.join(', '), locale: 'vi_VN' });
  const assessor = new yoast.SeoAssessor(new YoastResearcher(paper));
  assessor.assess(paper);
  return assessor.calculateOverallScore();
};
const engineScore = (markdown) =>
  engine.scoreArticle({ title, metaDescription: meta, focusKeyword: keyword, lsiKeywords: lsi, content: markdown });

const rows = [];
for (const size of [1000, 5000, 20000]) {
  const markdown = article(size);
  const html = engine.markdownToHtml(markdown);
  const fast = quick ? 30 : size >= 20000 ? 100 : 300;
  const slow = quick ? 1 : size >= 20000 ? 2 : size >= 5000 ? 4 : 10;
  const add = (task, contender, result) => rows.push({ size, task, contender, ...result });

  add('markdown → HTML', 'engine (wasm)', measure((text) => engine.markdownToHtml(text), markdown, fast));
  add('markdown → HTML', 'marked', measure((text) => marked.parse(text), markdown, fast));
  add('HTML → markdown', 'engine (wasm)', measure((text) => engine.htmlToMarkdown(text), html, fast));
  add('HTML → markdown', 'turndown', measure((text) => turndown.turndown(text), html, Math.max(5, fast / 10)));
  add('SEO score', 'engine (wasm)', measure(engineScore, markdown, fast));
  add('SEO score', 'JS floor', measure(floor, markdown, fast));
  add('SEO score', 'yoastseo', measure(yoastScore, html, slow));
  add('per keystroke', 'engine (wasm)', measure((text) => engineScore(engine.htmlToMarkdown(text)), html, fast));
  add('per keystroke', 'JS floor', measure((text) => floor(text), html, fast));
}

const format = (value) => (value >= 100 ? value.toFixed(0) : value >= 1 ? value.toFixed(2) : value.toFixed(3));
console.log('| words | task | contender | median ms | p95 ms | median / engine |');
console.log('|---:|---|---|---:|---:|---:|');
for (const row of rows) {
  const base = rows.find((other) => other.size === row.size && other.task === row.task && other.contender === 'engine (wasm)');
  console.log(
    `| ${row.size} | ${row.task} | ${row.contender} | ${format(row.median)} | ${format(row.p95)} | ${(row.median / base.median).toFixed(2)}× |`,
  );
}

// The targets of the engine issue, checked on this run's figures.
const at = (size, task, contender) => rows.find((row) => row.size === size && row.task === task && row.contender === contender);
const keystroke5k = at(5000, 'per keystroke', 'engine (wasm)').median;
const targets = [
  ['per keystroke at 5,000 words ≤ 0.5 ms (median)', keystroke5k <= 0.5, `${format(keystroke5k)} ms`],
  ['per keystroke within 3× of the JS floor', keystroke5k <= 3 * at(5000, 'per keystroke', 'JS floor').median,
    `${(keystroke5k / at(5000, 'per keystroke', 'JS floor').median).toFixed(2)}×`],
  ['HTML → markdown ≥ 10× faster than turndown at 5,000 words',
    at(5000, 'HTML → markdown', 'turndown').median >= 10 * at(5000, 'HTML → markdown', 'engine (wasm)').median,
    `${(at(5000, 'HTML → markdown', 'turndown').median / at(5000, 'HTML → markdown', 'engine (wasm)').median).toFixed(1)}×`],
  ['per keystroke at 20,000 words ≤ 2 ms', at(20000, 'per keystroke', 'engine (wasm)').median <= 2,
    `${format(at(20000, 'per keystroke', 'engine (wasm)').median)} ms`],
];
console.log('');
for (const [name, met, figure] of targets) console.log(`${met ? 'met    ' : 'NOT MET'}  ${name}: ${figure}`);
