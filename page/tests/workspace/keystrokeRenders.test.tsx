// @vitest-environment jsdom
// What one keystroke in the body re-renders, counted per component from React's
// commits; a keystroke is the transaction the editor dispatches for a typed character.
import { takeRenders } from './reactCommits';
import { act } from 'react';
import { beforeAll, describe, expect, it, vi } from 'vitest';
import type { Editor } from '@tiptap/react';
import { loadEngine } from '../../src/engine';
import { settingsStore } from '../../src/settings/settingsStore';
import type { ProjectData } from '../../src/model/types';
import type { ProjectStore } from '../../src/persistence/projectStore';
import { AppShell } from '../../src/shell/AppShell';
import { click, render, settle } from '../pages/render';

beforeAll(() => Promise.all([loadEngine(), settingsStore.initialize()]));

const body = Array.from({ length: 40 }, (_, index) => `Đoạn ${index} nói về ánh sáng trong nhà.`).join('\n\n');

function project(): ProjectData {
  return {
    articles: [
      {
        id: 'art-keys',
        title: 'Cách chăm sóc cây cảnh',
        metaDescription: 'Mẹo chăm sóc cây cảnh.',
        focusKeyword: 'chăm sóc cây cảnh',
        lsiKeywords: ['tưới nước'],
        contentType: 'blog',
        tone: '',
        targetAudience: '',
        searchIntent: '',
        outline: {
          searchIntent: '',
          titles: [],
          metaDescription: '',
          outline: [{ heading: 'Ánh sáng', level: 2, keyPoints: ['Đặt cây gần cửa sổ'] }],
          faq: [],
        },
        content: `## Ánh sáng\n\n${body}`,
        createdAt: 1,
        updatedAt: 1,
      },
    ],
    settings: {
      geminiApiKey: '',
      geminiApiKeys: [],
      activeKeyIndex: 0,
      geminiModel: 'gemini-2.5-flash',
      autoSave: true,
      language: 'vi',
    },
  };
}

// A store that accepts every save, at once or, while `held`, once released; no history.
let held: Array<() => void> | null = null;
function memoryStore(): ProjectStore {
  let revision = 1;
  return {
    save: async (data: ProjectData) => {
      if (held) await new Promise<void>((resolve) => held!.push(resolve));
      return { revision: ++revision, savedAt: 0, checkpoint: false, data };
    },
    history: async () => [],
  } as unknown as ProjectStore;
}

async function openWorkspace() {
  held = null;
  // Wide enough for both side columns to start open.
  Object.defineProperty(window, 'innerWidth', { value: 1440, configurable: true });
  const shown = render(<AppShell store={memoryStore()} loaded={{ data: project(), revision: 1, recovered: false }} />);
  await settle();
  const editor = (shown.get('editor-content') as HTMLElement & { editor: Editor }).editor;
  act(() => {
    editor.commands.setTextSelection(editor.state.doc.content.size - 1);
  });
  await settle();
  return { shown, editor };
}

const typeKey = (editor: Editor, text: string) =>
  act(() => {
    editor.view.dispatch(editor.view.state.tr.insertText(text));
  });

// Renders of each component per typed character, while the save status stays
// "saving" (a save is under way), so only the text and the score change.
async function typeKeys(editor: Editor, keys: number) {
  held = [];
  typeKey(editor, 'x');
  await settle();
  takeRenders();
  for (let index = 0; index < keys; index += 1) {
    typeKey(editor, index % 2 === 0 ? ' ' : 'x');
    await settle();
  }
  const perKey = Object.fromEntries([...takeRenders()].map(([name, count]) => [name, count / keys]));
  const waiting = held;
  held = null;
  for (const release of waiting) release();
  await settle();
  return perKey;
}

describe('a keystroke in the body', () => {
  it('stores the text and updates the score and the save status on the same update', async () => {
    const { shown, editor } = await openWorkspace();
    const scoreBefore = shown.get('seo-donut-score').textContent;
    const words = () =>
      Number(
        shown
          .get('editor-footer-stats')
          .textContent?.match(/[\d.,]+/)?.[0]
          .replace(/\D/g, ''),
      );
    const wordsBefore = words();
    typeKey(editor, ' chăm sóc cây cảnh'.repeat(6));
    expect(shown.get('editor-save-status').textContent).toBe('Đang lưu…');
    expect(shown.get('seo-donut-score').textContent).not.toBe(scoreBefore);
    expect(words()).toBe(wordsBefore + 24);
    await settle();
    expect(shown.get('editor-save-status').textContent).toBe('Đã lưu');
  });

  it('re-renders only what shows the text, the score or the save status', async () => {
    const { editor } = await openWorkspace();
    const perKey = await typeKeys(editor, 10);
    console.log('renders per keystroke', perKey);
    // Their inputs do not change while the body is typed.
    const still = [
      'WorkspacePage',
      'EditorCanvas',
      'Sidebar',
      'WorkspaceTopBar',
      'OutlinePanel',
      'EditorToolbar',
      'StorageNotice',
      'KeyRotationToast',
      'PublishModal',
      'BackupPicker',
      'LiveDot',
      'PanelHeader',
      'PanelAdvice',
    ];
    for (const name of still) expect(perKey[name] ?? 0, name).toBe(0);
    // A space ending the paragraph leaves the stored Markdown, and so the article,
    // as it is; the letter after it changes the body and adds a word to the count.
    expect(perKey.CanvasFooter).toBe(0.5);
    expect(perKey.SeoAuditorPanel).toBe(0.5);
  });

  // A text that changes in the window's flow costs a layout of the whole
  // window; the figures a keystroke changes lie over boxes that stay as they are.
  it('changes the status and the word count out of the flow, over boxes that keep their size', async () => {
    const { shown, editor } = await openWorkspace();
    const outOfFlow = (id: string) => shown.get(id).querySelector('.absolute')!;
    const sizers = () => ['save-status', 'editor-save-status'].map((id) => outOfFlow(id).parentElement!.dataset.width);
    expect(sizers()).toEqual(['Đang lưu…', 'Đang lưu…']);
    const wordsBefore = outOfFlow('editor-footer-stats').textContent;
    held = [];
    typeKey(editor, ' mới');
    expect(['save-status', 'editor-save-status'].map((id) => outOfFlow(id).textContent)).toEqual(['Đang lưu…', 'Đang lưu…']);
    expect(sizers()).toEqual(['Đang lưu…', 'Đang lưu…']);
    expect(outOfFlow('editor-footer-stats').textContent).not.toBe(wordsBefore);
    for (const release of held) release();
    held = null;
    await settle();
    expect(outOfFlow('editor-save-status').textContent).toBe('Đã lưu');
  });

  // The workspace around the body keeps the article of an earlier keystroke:
  // what it does with the body reads the body as typed.
  it('gives the typed body to the copy, the details dialog and the empty-body check', async () => {
    const { shown, editor } = await openWorkspace();
    typeKey(editor, ' mới nhất');
    await settle();
    const writeText = vi.fn(async () => undefined);
    Object.defineProperty(navigator, 'clipboard', { value: { writeText }, configurable: true });
    await click(shown.get('btn-topbar-more'));
    await click(shown.get('menu-item-copy-markdown'));
    expect(writeText).toHaveBeenCalledWith(expect.stringMatching(/mới nhất$/));
    await click(shown.get('btn-view-seo-details'));
    expect(shown.get('modal-seo-details').textContent).toContain(`${shown.get('seo-donut-score').textContent}/100`);
    act(() => {
      editor.commands.clearContent(true);
    });
    await settle();
    // With nothing to copy the menu stays open and nothing is copied.
    await click(shown.get('btn-topbar-more'));
    await click(shown.get('menu-item-copy-markdown'));
    expect(shown.query('menu-item-copy-markdown')).not.toBeNull();
    expect(writeText).toHaveBeenCalledTimes(1);
  });

  it('renders only the two status labels when the save goes from saving to saved', async () => {
    const { shown, editor } = await openWorkspace();
    held = [];
    typeKey(editor, 'x');
    await settle();
    expect(shown.get('editor-save-status').textContent).toBe('Đang lưu…');
    takeRenders();
    const waiting = held;
    held = null;
    for (const release of waiting) release();
    await settle();
    expect(shown.get('editor-save-status').textContent).toBe('Đã lưu');
    expect(shown.get('save-status').textContent).toBe('Đã lưu');
    expect(Object.fromEntries(takeRenders())).toEqual({ SaveStatusBadge: 1, SaveStatusFooter: 1 });
  });
});
