// @vitest-environment jsdom
// Every screen and dialog rendered in English shows no Vietnamese outside the
// user's own content: no Vietnamese letter, no "đ", none of the common
// Vietnamese words written without their marks, in text or in the attributes
// a user reads (placeholder, title, aria-label, alt).
import 'fake-indexeddb/auto';
import { act, type ReactElement } from 'react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { App } from '../../src/app/App';
import { ProjectLoader } from '../../src/app/ProjectLoader';
import { keyRotatedEvent } from '../../src/ai/geminiClient';
import { loadEngine } from '../../src/engine';
import { dictionaryFor } from '../../src/i18n/dictionary';
import { LanguageProvider } from '../../src/i18n/language';
import { onboardingSample } from '../../src/model/onboardingSample';
import type { Article, Language, ProjectData } from '../../src/model/types';
import { settingsStore } from '../../src/settings/settingsStore';
import { AppShell } from '../../src/shell/AppShell';
import { UnavailableDialog } from '../../src/shell/UnavailableDialog';
import type { ProjectSnapshot } from '../../src/persistence/isValidSnapshot';
import { MessageError } from '../../src/i18n/messages';
import type { ProjectStore } from '../../src/persistence/projectStore';
import { StorageNotice } from '../../src/persistence/StorageNotice';
import { WritingProgress } from '../../src/workspace/WritingProgress';
import { twoKeySettings } from '../fixtures';
import { answerBox, chooseFile, click, render, settle, shownBox, type, type Rendered } from './render';

const engineStart = vi.hoisted(() => ({ mode: 'loads' as 'loads' | 'fails' | 'hangs' }));
vi.mock('../../src/engine', async (importOriginal) => {
  const actual = await importOriginal<typeof import('../../src/engine')>();
  const { MessageError } = await import('../../src/i18n/messages');
  return {
    ...actual,
    loadEngine: () =>
      engineStart.mode === 'fails'
        ? Promise.reject(new MessageError('engine.notLoaded'))
        : engineStart.mode === 'hangs'
          ? new Promise<never>(() => undefined)
          : actual.loadEngine(),
  };
});

const vietnameseLetter = /[àáảãạăằắẳẵặâầấẩẫậèéẻẽẹêềếểễệìíỉĩịòóỏõọôồốổỗộơờớởỡợùúủũụưừứửữựỳýỷỹỵđ]/iu;
const vietnameseWord =
  /\b(khong|duoc|nhung|cua|cac|mot|chua|nhap|bai|viet|tieu|khoa|nguoi|hoac|voi|trong|cho|nay|la|va|ban|chon|luu|xoa|trang|tim|kiem)\b/i;
const readAttributes = ['placeholder', 'title', 'aria-label', 'alt'];

const sample = onboardingSample;

// The user's own words: the sample article and the language's own name.
const userContent = [
  sample.title,
  sample.metaDescription,
  sample.focusKeyword,
  ...sample.lsiKeywords,
  sample.tone,
  sample.targetAudience,
  sample.searchIntent,
  ...(sample.outline?.titles ?? []),
  sample.outline?.searchIntent ?? '',
  sample.outline?.metaDescription ?? '',
  ...(sample.outline?.outline ?? []).flatMap((section) => [section.heading, ...section.keyPoints]),
  ...(sample.outline?.faq ?? []).flatMap((entry) => [entry.question, entry.answer]),
  'Tiếng Việt (Vietnamese)',
]
  .filter((text) => text !== '')
  .sort((left, right) => right.length - left.length);
// The body is the editor's document, shown as it was written.
const userContentRoots = '[data-testid="editor-content"]';

function withoutUserContent(text: string): string {
  let rest = text;
  for (const content of userContent) rest = rest.split(content).join(' ');
  return rest;
}

const isVietnamese = (text: string) => vietnameseLetter.test(text) || vietnameseWord.test(text);

// Each text node and read attribute that still holds Vietnamese once the user's content is taken out.
function vietnameseIn(root: ParentNode): string[] {
  const found: string[] = [];
  const walker = document.createTreeWalker(root as Node, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    if (node.parentElement?.closest(userContentRoots)) continue;
    const text = node.textContent ?? '';
    if (isVietnamese(withoutUserContent(text))) found.push(text.trim());
  }
  for (const element of root.querySelectorAll('*')) {
    if (element.closest(userContentRoots)) continue;
    for (const name of readAttributes) {
      const value = element.getAttribute(name);
      if (value && isVietnamese(withoutUserContent(value))) found.push(`${name}="${value}"`);
    }
  }
  return [...new Set(found)];
}

const englishSettings = twoKeySettings('en');

const project = (language: Language | undefined, articles: Article[] = [sample]): ProjectData => ({
  articles,
  settings: { ...englishSettings, language: language as Language },
});

const snapshot = (data: ProjectData): ProjectSnapshot => ({
  schemaVersion: 1,
  revision: 7,
  savedAt: Date.UTC(2026, 0, 2, 9, 30),
  checkpoint: true,
  data,
});

// Accepts every save; its history holds one earlier record.
function memoryStore(): ProjectStore {
  let revision = 1;
  return {
    save: async (data: ProjectData) => ({ revision: ++revision, savedAt: 0, checkpoint: false, data }),
    checkpoint: async () => undefined,
    history: async () => [snapshot(project('en'))],
  } as unknown as ProjectStore;
}

async function shell(data: ProjectData = project('en'), recovered = false): Promise<Rendered> {
  // Wide enough for both side columns to start open.
  Object.defineProperty(window, 'innerWidth', { value: 1440, configurable: true });
  const shown = render(<AppShell store={memoryStore()} loaded={{ data, revision: 1, recovered }} />);
  await settle();
  return shown;
}

async function shown(element: ReactElement): Promise<Rendered> {
  const view = render(element);
  await settle();
  return view;
}

// A screen shown on its own, under the language the shell would provide.
async function shownInEnglish(element: ReactElement): Promise<Rendered> {
  const view = render(<LanguageProvider language="en">{element}</LanguageProvider>);
  await settle();
  return view;
}

async function clickAll(view: Rendered, ...testIds: string[]): Promise<Rendered> {
  for (const testId of testIds) {
    await click(view.get(testId));
    await settle();
  }
  return view;
}

const english = dictionaryFor('en');

beforeAll(() => Promise.all([loadEngine(), settingsStore.initialize()]));

// A toolbar prompt hands the focus back to the editor, which scrolls its selection
// into view; jsdom lays nothing out and has no rectangles for a range.
const emptyRects = () => Object.assign([], { item: () => null }) as unknown as DOMRectList;
Range.prototype.getClientRects ??= emptyRects;
Range.prototype.getBoundingClientRect ??= () => new DOMRect();

beforeEach(async () => {
  await settingsStore.save('relay', { provider: 'standalone' });
});

afterEach(() => {
  engineStart.mode = 'loads';
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
  localStorage.clear();
});

const answer = (status: number, body: unknown) =>
  new Response(JSON.stringify(body), { status, headers: { 'Content-Type': 'application/json' } });
const blankArticle: Article = {
  ...sample,
  id: 'art-blank',
  title: '',
  metaDescription: '',
  focusKeyword: '',
  lsiKeywords: [],
  outline: undefined,
  content: '',
};
const outlineOnly: Article = { ...sample, id: 'art-outline', content: '' };

async function typeInto(view: Rendered, testId: string, value: string): Promise<Rendered> {
  type(view.get(testId), value);
  await settle();
  return view;
}

async function openHistory(): Promise<Rendered> {
  const view = await shell();
  await click(view.container.querySelector<HTMLElement>(`[aria-label="${english.workspace.history}"]`)!);
  await settle();
  return view;
}

const loaderWith = (load: () => Promise<never>) =>
  shownInEnglish(
    <ProjectLoader store={{ load } as unknown as ProjectStore} settings={settingsStore} storage={localStorage}>
      {() => null}
    </ProjectLoader>,
  );

// The engine's start as the window's last run in English left it.
async function startApp(mode: 'fails' | 'hangs'): Promise<Rendered> {
  localStorage.setItem('quillora-interface-language', 'en');
  engineStart.mode = mode;
  return shown(<App />);
}

// Each screen, how it is opened, and an element that shows it is open.
type Screen = [name: string, open: () => Promise<Rendered>, proof: string];

const screens: Screen[] = [
  ['the sidebar and the workspace', () => shell(), '[data-testid="sidebar-brand-header"]'],
  [
    'the top bar with its more menu open',
    async () => clickAll(await shell(), 'btn-topbar-more'),
    '[data-testid="menu-item-export-docx"]',
  ],
  [
    'the top bar with its model menu open',
    async () => clickAll(await shell(), 'btn-model-picker'),
    '[data-testid="model-option-gemini-2.5-pro"]',
  ],
  [
    'the outline and SEO columns collapsed',
    async () => clickAll(await shell(), 'btn-collapse-outline', 'btn-collapse-seo'),
    '[data-testid="seo-collapsed-strip"]',
  ],
  ['the outline panel adding a keyword', async () => clickAll(await shell(), 'btn-add-keyword'), '[data-testid="input-new-keyword"]'],
  [
    'the outline panel adding a section',
    async () => clickAll(await shell(), 'btn-add-section'),
    '[data-testid="input-new-section-title"]',
  ],
  ['the outline panel of a blank article', () => shell(project('en', [blankArticle])), '[data-testid="outline-workspace-panel"]'],
  ['the editor with an outline and no body yet', () => shell(project('en', [outlineOnly])), '[data-testid="banner-ai-write-prompt"]'],
  [
    'the editor toolbar with its block menu open',
    async () => clickAll(await shell(), 'btn-scribe-heading-dropdown'),
    '[data-testid="btn-scribe-format-h1"]',
  ],
  ['the link form', async () => clickAll(await shell(), 'btn-scribe-link'), '[data-testid="link-form"]'],
  ['the image dialog', async () => clickAll(await shell(), 'btn-scribe-image'), '[data-testid="image-dialog"]'],
  ['the SEO panel with on-page checks open', async () => clickAll(await shell(), 'btn-toggle-seo-onpage'), '#seo-auditor-panel'],
  ['the SEO panel with content checks open', async () => clickAll(await shell(), 'btn-toggle-seo-content'), '#seo-auditor-panel'],
  ['the SEO panel with readability open', async () => clickAll(await shell(), 'btn-toggle-seo-readability'), '#seo-auditor-panel'],
  ['the SEO panel with keyword density open', async () => clickAll(await shell(), 'btn-toggle-seo-density'), '#seo-auditor-panel'],
  ['the SEO details dialog', async () => clickAll(await shell(), 'btn-view-seo-details'), '[data-testid="modal-seo-details"]'],
  ['the save history dialog', openHistory, '[aria-labelledby="save-history-title"] li'],
  ['the workspace without an article', () => shell(project('en', [])), '[data-testid="btn-create-first-article"]'],
  ['the storage notice after a recovery', () => shell(project('en'), true), '[data-testid="storage-notice"]'],
  [
    'the storage notice after a failed save',
    () =>
      shownInEnglish(
        <StorageNotice
          failed
          error={{ code: 'page.saveQuotaExceeded' }}
          recovered={false}
          onDownloadBackup={() => undefined}
          onRetry={() => undefined}
        />,
      ),
    '[data-testid="storage-notice"]',
  ],
  [
    'the writing progress',
    () => shownInEnglish(<WritingProgress progress={{ step: 2, total: 3, heading: 'Setup' }} />),
    '[data-testid="ai-write-progress"]',
  ],
  [
    'the key rotation toast',
    async () => {
      const view = await shell();
      act(() => {
        window.dispatchEvent(
          new CustomEvent(keyRotatedEvent, { detail: { previousIndex: 0, nextIndex: 1, nextKey: 'AIzaSecond-0002' } }),
        );
      });
      return view;
    },
    '[data-testid="toast-key-rotated"]',
  ],
  ['the SEO audit page', async () => clickAll(await shell(), 'btn-sidebar-seo'), '[data-testid="page-seo-audit"]'],
  ['the settings page, Gemini tab', async () => clickAll(await shell(), 'btn-settings'), '[data-testid="key-row-1"]'],
  [
    'the settings page, Gemini tab adding keys in bulk',
    async () => clickAll(await shell(), 'btn-settings', 'btn-toggle-bulk'),
    '[data-testid="input-bulk-api-keys"]',
  ],
  [
    'the settings page, Gemini tab without keys',
    async () =>
      clickAll(
        await shell({ ...project('en'), settings: { ...englishSettings, geminiApiKeys: [], geminiApiKey: '' } }),
        'btn-settings',
      ),
    '[data-testid="empty-key-pool"]',
  ],
  [
    'the settings page, a key that works',
    async () => {
      vi.stubGlobal('fetch', vi.fn().mockResolvedValue(answer(200, { candidates: [{ content: { parts: [{ text: 'OK' }] } }] })));
      return clickAll(await shell(), 'btn-settings', 'btn-test-key-0');
    },
    '[data-testid="key-test-result-0"]',
  ],
  [
    'the settings page, a model scan refused',
    async () => {
      vi.stubGlobal('fetch', vi.fn().mockResolvedValue(answer(403, { error: 'PERMISSION_DENIED' })));
      return clickAll(await shell(), 'btn-settings', 'btn-scan-models');
    },
    '[data-testid="model-card-custom"]',
  ],
  [
    'the settings page, a key refused',
    async () => {
      vi.stubGlobal('fetch', vi.fn().mockResolvedValue(answer(400, { error: { message: 'API key not valid' } })));
      return clickAll(await shell(), 'btn-settings', 'btn-test-key-1');
    },
    '[data-testid="key-test-result-1"]',
  ],
  [
    'the settings page, the models a key may use',
    async () => {
      const models = [{ name: 'models/gemini-test-flash', displayName: 'Test Flash', supportedGenerationMethods: ['generateContent'] }];
      vi.stubGlobal('fetch', vi.fn().mockResolvedValue(answer(200, { models })));
      return clickAll(await shell(), 'btn-settings', 'btn-scan-models');
    },
    '[data-testid="model-card-gemini-test-flash"]',
  ],
  [
    'the settings page, AI Talvera with its budget',
    async () => {
      await settingsStore.save('relay', {
        provider: 'talvera',
        sessionToken: 'session-0001',
        aiBudget: { aiQuotaUsd: 5, aiUsedUsd: 1.25, aiRemainingUsd: 3.75, ocrReservationUsd: 0 },
      });
      return clickAll(await shell(), 'btn-settings');
    },
    '[data-testid="talvera-budget"]',
  ],
  [
    'the settings page, a WordPress connection refused',
    async () => {
      vi.stubGlobal(
        'fetch',
        vi.fn().mockResolvedValue(answer(401, { code: 'rest_not_logged_in', message: 'You are not currently logged in.' })),
      );
      const view = await clickAll(await shell(), 'btn-settings', 'tab-wordpress-config');
      await typeInto(view, 'input-wp-url', 'https://127.0.0.1:9');
      await typeInto(view, 'input-wp-user', 'admin');
      await typeInto(view, 'input-wp-app-pass', 'abcd efgh ijkl mnop');
      return clickAll(view, 'btn-test-wordpress');
    },
    '[data-testid="wordpress-result"]',
  ],
  [
    'the settings page, Gemini tab over AI Talvera',
    async () => {
      await settingsStore.save('relay', { provider: 'talvera' });
      return clickAll(await shell(), 'btn-settings');
    },
    '[data-testid="talvera-no-budget"]',
  ],
  [
    'the settings page, a Talvera session with figures that are not numbers',
    async () => {
      await settingsStore.save('relay', { provider: 'talvera' });
      const view = await typeInto(await clickAll(await shell(), 'btn-settings'), 'input-talvera-quota', 'năm');
      return clickAll(view, 'btn-connect-talvera');
    },
    '[data-testid="talvera-session-result"]',
  ],
  [
    'the settings page, language tab',
    async () => clickAll(await shell(), 'btn-settings', 'tab-language-config'),
    '[data-testid="lang-option-vi"]',
  ],
  [
    'the settings page, WordPress tab',
    async () => clickAll(await shell(), 'btn-settings', 'tab-wordpress-config'),
    '[data-testid="input-wp-url"]',
  ],
  [
    'the settings page, WordPress test without fields',
    async () => clickAll(await shell(), 'btn-settings', 'tab-wordpress-config', 'btn-test-wordpress'),
    '[data-testid="wordpress-result"]',
  ],
  ['the settings page, data tab', async () => clickAll(await shell(), 'btn-settings', 'tab-data-config'), '[data-testid="data-stats"]'],
  ['the about page', async () => clickAll(await shell(), 'btn-about'), '[data-testid="about-tech-stack"]'],
  [
    'the "not in this version" dialog',
    () => shownInEnglish(<UnavailableDialog title={english.sidebar.myArticles} onClose={() => undefined} />),
    '[role="dialog"]',
  ],
  ['the engine loading screen', () => startApp('hangs'), '[data-testid="loading-status"]'],
  ['the engine failure screen', () => startApp('fails'), '[role="alert"]'],
  ['the loader opening the data', () => loaderWith(() => new Promise<never>(() => undefined)), '[role="status"]'],
  [
    'the loader failing to open the data',
    () => loaderWith(() => Promise.reject(new MessageError('page.unknownLoadFailure'))),
    '[role="alert"]',
  ],
  ['My Articles', async () => clickAll(await shell(), 'btn-my-articles'), `[data-testid="article-row-${sample.id}"]`],
  [
    'My Articles with a search that finds nothing',
    async () => typeInto(await clickAll(await shell(), 'btn-my-articles'), 'input-articles-search', 'zzzz'),
    '[data-testid="articles-empty"]',
  ],
  [
    'the publish dialog, WordPress tab',
    async () => clickAll(await shell(), 'btn-topbar-publish'),
    '[data-testid="modal-multi-channel-publish"]',
  ],
  [
    'the publish dialog, Haravan tab',
    async () => clickAll(await shell(), 'btn-topbar-publish', 'tab-platform-haravan'),
    '[data-testid="input-hrv-domain"]',
  ],
  [
    'the publish dialog, webhook tab',
    async () => clickAll(await shell(), 'btn-topbar-publish', 'tab-platform-webhook'),
    '[data-testid="input-webhook-url"]',
  ],
  [
    'the repurpose dialog, rewrite tab',
    async () => clickAll(await shell(), 'btn-topbar-repurpose'),
    '[data-testid="btn-do-semantic-rewrite"]',
  ],
  [
    'the repurpose dialog, video tab',
    async () => clickAll(await shell(), 'btn-topbar-repurpose', 'tab-repurpose-tiktok'),
    '[data-testid="btn-do-video-script"]',
  ],
  [
    'the repurpose dialog, social tab',
    async () => clickAll(await shell(), 'btn-topbar-repurpose', 'tab-repurpose-social'),
    '[data-testid="btn-do-social-post"]',
  ],
  [
    'the repurpose dialog, email tab',
    async () => clickAll(await shell(), 'btn-topbar-repurpose', 'tab-repurpose-email'),
    '[data-testid="btn-do-email-newsletter"]',
  ],
];

// Questions and results the program's own boxes show.
type Dialogue = [name: string, run: () => Promise<unknown>];

const dialogues: Dialogue[] = [
  ['resetting to the sample', async () => clickAll(await shell(), 'btn-settings', 'tab-data-config', 'btn-reset-demo')],
  ['writing over a body', async () => clickAll(await shell(), 'btn-topbar-ai-write')],
  ['an outline without a keyword', async () => clickAll(await shell(project('en', [blankArticle])), 'btn-reload-outline')],
  ['saving WordPress settings', async () => clickAll(await shell(), 'btn-settings', 'tab-wordpress-config', 'btn-save-wordpress')],
  ['deleting a row of My Articles', async () => clickAll(await shell(), 'btn-my-articles', `btn-delete-article-${sample.id}`)],
  ['duplicating a row of My Articles', async () => clickAll(await shell(), 'btn-my-articles', `btn-duplicate-article-${sample.id}`)],
  [
    'exporting a blank row of My Articles to Word',
    async () => clickAll(await shell(project('en', [blankArticle])), 'btn-my-articles', `btn-export-word-${blankArticle.id}`),
  ],
  [
    'exporting a blank article from the workspace menu',
    async () => clickAll(await shell(project('en', [blankArticle])), 'btn-topbar-more', 'menu-item-export-docx'),
  ],
  [
    'publishing to Haravan without the fields',
    async () => clickAll(await shell(), 'btn-topbar-publish', 'tab-platform-haravan', 'btn-do-publish'),
  ],
  [
    'testing a webhook without the fields',
    async () => clickAll(await shell(), 'btn-topbar-publish', 'tab-platform-webhook', 'btn-test-cms-connection'),
  ],
  [
    'publishing a blank article',
    async () => clickAll(await shell(project('en', [blankArticle])), 'btn-topbar-publish', 'btn-do-publish'),
  ],
  [
    'rewriting a blank article',
    async () => clickAll(await shell(project('en', [blankArticle])), 'btn-topbar-repurpose', 'btn-do-semantic-rewrite'),
  ],
  [
    'importing a broken backup',
    async () => {
      const view = await clickAll(await shell(), 'btn-settings', 'tab-data-config');
      await chooseFile(view.get('input-settings-import-file') as HTMLInputElement, new File(['{'], 'backup.json'));
      await settle();
    },
  ],
  [
    'importing a backup',
    async () => {
      const view = await clickAll(await shell(), 'btn-settings', 'tab-data-config');
      const backup = JSON.stringify({ app: 'Quillora', articles: [{ ...sample, id: 'art-imported' }] });
      await chooseFile(view.get('input-settings-import-file') as HTMLInputElement, new File([backup], 'backup.json'));
      await settle();
    },
  ],
];

describe('the interface in English', () => {
  it.each(screens)('%s shows no Vietnamese outside user content', async (_name, open, proof) => {
    await open();
    expect(document.body.querySelector(proof), proof).not.toBeNull();
    expect(vietnameseIn(document.body)).toEqual([]);
  });

  it.each(dialogues)('the dialogs of %s ask and tell in English', async (_name, run) => {
    await run();
    // Questions answered yes, prompts declined, each box and its buttons read as shown.
    const shownTexts: string[] = [];
    for (let box = shownBox(); box; box = shownBox()) {
      shownTexts.push(box.textContent ?? '');
      await answerBox(box.dataset.kind !== 'prompt');
      await settle();
    }
    expect(shownTexts).not.toEqual([]);
    expect(shownTexts.filter((message) => isVietnamese(withoutUserContent(message)))).toEqual([]);
  });

  it.each<[string, boolean]>([
    ['Chưa có bài viết', true],
    ['đ', true],
    ['Chua co bai viet', true],
    ['nhap tu khoa', true],
    ['https://ten-cua-ban.com', true],
    ['Editor Workspace', false],
    ['AI Talvera · LadiPage / Webhook', false],
    ['Java, Vite, React', false],
    [sample.title, false],
    ['Tiếng Việt (Vietnamese)', false],
  ])('reads %j as Vietnamese: %s', (text, vietnamese) => {
    const element = document.createElement('p');
    element.textContent = text;
    const attribute = document.createElement('div');
    attribute.append(Object.assign(document.createElement('input'), { placeholder: text }));
    expect(vietnameseIn(element).length > 0).toBe(vietnamese);
    expect(vietnameseIn(attribute).length > 0).toBe(vietnamese);
  });
});

describe('the interface language', () => {
  it('relabels the shell when the language is switched, without a restart', async () => {
    const view = await shell(project('vi'));
    expect(view.get('nav-item-workspace').textContent).toContain(dictionaryFor('vi').sidebar.workspace);
    await clickAll(view, 'btn-settings', 'tab-language-config', 'lang-option-en');
    expect(view.get('nav-item-workspace').textContent).toContain(english.sidebar.workspace);
    expect(view.get('tab-data-config').textContent).toBe('Data & Backup');
    expect(document.documentElement.lang).toBe('en');
    expect(localStorage.getItem('quillora-interface-language')).toBe('en');
    await clickAll(view, 'nav-item-workspace');
    expect(view.get('btn-topbar-ai-write').textContent).toBe(english.topBar.autoWrite);
    expect(vietnameseIn(view.container)).toEqual([]);
    await clickAll(view, 'btn-settings', 'tab-language-config', 'lang-option-vi');
    expect(view.get('nav-item-workspace').textContent).toContain('Workspace Viết Bài');
    expect(localStorage.getItem('quillora-interface-language')).toBe('vi');
  });

  it('reads Vietnamese when the settings carry no language', async () => {
    const view = await shell(project(undefined));
    expect(view.get('nav-item-workspace').textContent).toContain('Workspace Viết Bài');
    expect(view.get('btn-topbar-ai-write').textContent).toBe('✨ AI Viết Bài Tự Động');
    expect(view.get('btn-topbar-publish').textContent).toBe(' Xuất Bản CMS');
    expect(document.documentElement.lang).toBe('vi');
  });
});
