import type { Editor } from '@tiptap/react';
import { LanguageProvider } from '../src/i18n/language';
import { updateActiveArticle } from '../src/model/library';
import type { Article, Language } from '../src/model/types';
import { ProjectSession } from '../src/persistence/projectSession';
import { useProjectSession } from '../src/persistence/useProjectSession';
import { EditorCanvas } from '../src/workspace/editor/EditorCanvas';
import { twoKeySettings } from './fixtures';
import { render } from './pages/render';

// The canvas in a session that stores its patches, as the workspace has it;
// `write` patches the article from outside (auto-write, a restored version).
export function openCanvas(start: Article, options: { language?: Language; onAutoWrite?: () => void } = {}) {
  const language = options.language ?? 'vi';
  const session = new ProjectSession({
    store: { save: async (data) => ({ schemaVersion: 1, revision: 2, savedAt: 0, checkpoint: false, data }) },
    data: { articles: [start], settings: twoKeySettings(language) },
    revision: 1,
    saveGeminiKeys: async () => undefined,
  });
  const stored = () => session.data.articles[0]!;
  const write = (patch: Partial<Article>) =>
    session.setData((data) => updateActiveArticle(data, start.id, patch, stored().updatedAt + 1));
  function Workspace() {
    const { data } = useProjectSession(session);
    return (
      <LanguageProvider language={language}>
        <EditorCanvas article={data.articles[0]!} session={session} patch={write} onAutoWrite={options.onAutoWrite} aiWriting={false} />
      </LanguageProvider>
    );
  }
  const shown = render(<Workspace />);
  const editor = (shown.get('editor-content') as HTMLElement & { editor: Editor }).editor;
  return { shown, editor, stored, write };
}
