import { memo, useState } from 'react';
import { FileText, Gauge, Info, PenLine, Plus, Settings } from 'lucide-react';
import { useText } from '../i18n/language';

export type PageName = 'workspace' | 'articles' | 'audit' | 'settings' | 'about';

interface SidebarProps {
  page: PageName;
  articleCount: number;
  onOpen: (page: PageName) => void;
  onNewProject: () => void;
}

const userName = 'Quillora Writer';

// Memoised: the shell re-renders on every keystroke, the sidebar's inputs do not change.
export const Sidebar = memo(function Sidebar({ page, articleCount, onOpen, onNewProject }: SidebarProps) {
  const text = useText();
  const [avatarFailed, setAvatarFailed] = useState(false);
  const items: Array<{ page: PageName; testId: string; label: string; icon: typeof PenLine; badge?: number }> = [
    { page: 'workspace', testId: 'nav-item-workspace', label: text.sidebar.workspace, icon: PenLine },
    { page: 'articles', testId: 'btn-my-articles', label: text.sidebar.myArticles, icon: FileText, badge: articleCount },
    { page: 'audit', testId: 'btn-sidebar-seo', label: text.sidebar.seoAudit, icon: Gauge },
    { page: 'settings', testId: 'btn-settings', label: text.sidebar.settings, icon: Settings },
    { page: 'about', testId: 'btn-about', label: text.sidebar.about, icon: Info },
  ];
  return (
    // `isolate`: a paint layer of its own, which the browser paints again only
    // when the sidebar changes, not on every keystroke in the editor.
    <aside className="isolate flex w-56 shrink-0 flex-col bg-slate-900 text-slate-300">
      <button
        type="button"
        data-testid="sidebar-brand-header"
        title={text.shell.brandTitle}
        onClick={() => onOpen('workspace')}
        className="flex items-center gap-3 px-5 py-5 text-left hover:bg-slate-800/60"
      >
        <span className="flex h-9 w-9 items-center justify-center rounded-xl bg-indigo-500 text-white shadow-lg shadow-indigo-900/40">
          <PenLine size={18} />
        </span>
        <span>
          <span className="block text-base font-extrabold tracking-tight text-white">Quillora</span>
          <span className="block text-[11px] font-medium text-slate-400">{text.shell.brandSubtitle}</span>
        </span>
      </button>
      <div className="px-4">
        <button
          type="button"
          data-testid="btn-new-project"
          onClick={onNewProject}
          className="flex w-full items-center justify-center gap-2 rounded-xl bg-indigo-600 px-3 py-2.5 text-sm font-bold text-white shadow-md shadow-indigo-900/40 hover:bg-indigo-500"
        >
          <Plus size={16} /> {text.sidebar.newProject}
        </button>
      </div>
      <nav className="mt-5 flex flex-1 flex-col gap-1 px-3">
        {items.map(({ page: target, testId, label, icon: Icon, badge }) => (
          <button
            key={target}
            type="button"
            data-testid={testId}
            onClick={() => onOpen(target)}
            aria-current={page === target ? 'page' : undefined}
            className={`flex items-center gap-3 whitespace-nowrap rounded-xl px-3 py-2.5 text-left text-[13px] font-semibold ${
              page === target ? 'bg-slate-800 text-white' : 'hover:bg-slate-800/60 hover:text-white'
            }`}
          >
            <Icon size={17} className={`shrink-0 ${page === target ? 'text-indigo-400' : ''}`} />
            <span className="flex-1 leading-tight">{label}</span>
            {badge !== undefined && (
              <span className="rounded-full bg-slate-700 px-2 py-0.5 text-[11px] font-bold text-slate-200">{badge}</span>
            )}
          </button>
        ))}
      </nav>
      <div className="m-3 flex items-center gap-3 rounded-xl bg-slate-800/70 p-3">
        {avatarFailed ? (
          <span className="flex h-9 w-9 items-center justify-center rounded-full bg-indigo-500 text-xs font-bold text-white">QW</span>
        ) : (
          <img
            src="/assets/avatar.jpg"
            alt={userName}
            onError={() => setAvatarFailed(true)}
            className="h-9 w-9 rounded-full object-cover"
          />
        )}
        <span className="min-w-0">
          <span className="block truncate text-sm font-semibold text-white">{userName}</span>
          <span className="block text-[11px] text-slate-400">Quillora Desktop</span>
        </span>
      </div>
    </aside>
  );
});
