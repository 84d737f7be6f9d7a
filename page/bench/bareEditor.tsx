// The keystroke benchmarks' baseline: the canvas's editor with the same
// configuration, typeface and styles, alone on a page (no shell, no panels, no
// conversion, no score, no save). `?words=N` chooses the article.
import { createRoot } from 'react-dom/client';
import '@fontsource/plus-jakarta-sans/400.css';
import '@fontsource/plus-jakarta-sans/500.css';
import '@fontsource/plus-jakarta-sans/600.css';
import '@fontsource/plus-jakarta-sans/700.css';
import '@fontsource/plus-jakarta-sans/800.css';
import '../src/index.css';
import { EditorContent, useEditor } from '@tiptap/react';
import StarterKit from '@tiptap/starter-kit';
import Highlight from '@tiptap/extension-highlight';
import { Placeholder } from '@tiptap/extensions';
import { loadEngine, markdownToHtml } from '../src/engine';
import { articleBody, benchBackup } from './benchArticle';

function BareEditor({ content }: { content: string }) {
  // As in the editor canvas.
  const editor = useEditor({
    extensions: [
      StarterKit.configure({ link: { autolink: true, openOnClick: false } }),
      Highlight.configure({ multicolor: true }),
      Placeholder.configure({ placeholder: 'Bắt đầu viết nội dung bài viết của bạn tại đây...' }),
    ],
    content,
    editorProps: { attributes: { class: 'quillora-editor', 'data-testid': 'editor-content' } },
    onCreate: () => {
      document.documentElement.dataset.engine = 'ready';
    },
  });
  return (
    <div className="flex h-full p-4">
      <section className="flex min-w-0 flex-1 flex-col overflow-hidden rounded-2xl border border-slate-200 bg-white shadow-sm">
        <div className="min-h-0 flex-1 overflow-y-auto">
          <div className="px-6 pb-10 pt-5 xl:px-8">
            <EditorContent editor={editor} />
          </div>
        </div>
      </section>
    </div>
  );
}

const words = Number(new URLSearchParams(location.search).get('words') ?? '5000');
(window as unknown as { quilloraBench: unknown }).quilloraBench = { benchBackup };
await loadEngine();
createRoot(document.getElementById('root')!).render(<BareEditor content={markdownToHtml(articleBody(words))} />);
