import { ArrowLeft, Code2, Feather, Gauge, Keyboard, KeyRound, Layers, ShieldCheck, Sparkles, type LucideIcon } from 'lucide-react';
import { dictionaryFor, type Dictionary } from '../../i18n/dictionary';
import { useLanguage } from '../../i18n/language';
import { detectPlatform } from '../../settings/detectPlatform';
import type { Language } from '../../model/types';

export function shortcutRows(isMac: boolean, language: Language | string = 'vi'): Array<[string, string]> {
  const modifier = isMac ? 'Cmd' : 'Ctrl';
  const text = dictionaryFor(language).aboutPage;
  return [
    [`${modifier} + B`, text.shortcutBold],
    [`${modifier} + I`, text.shortcutItalic],
    [`${modifier} + Alt + 1`, text.shortcutHeading1],
    [`${modifier} + Alt + 2`, text.shortcutHeading2],
    [`${modifier} + Alt + 3`, text.shortcutHeading3],
    [`${modifier} + Z`, text.shortcutUndo],
    [isMac ? 'Cmd + Shift + Z' : 'Ctrl + Y', text.shortcutRedo],
    [`${modifier} + S`, text.shortcutSave],
  ];
}

function technologies(text: Dictionary['aboutPage']): Array<[string, string]> {
  return [
    ['C++20 → WebAssembly', text.techEngine],
    ['GTK + WebKitGTK', text.techWindow],
    ['React', text.techReact],
    ['Tailwind CSS', text.techTailwind],
    ['Tiptap', text.techTiptap],
    ['Lucide', text.techLucide],
    [text.keyringName, text.techKeyring],
  ];
}

export function AboutPage({ onBack }: { onBack(): void }) {
  const language = useLanguage();
  const text = dictionaryFor(language);
  const isMac = detectPlatform() === 'macos';
  const features: Array<[LucideIcon, string, string, string]> = [
    [Gauge, text.about.feature1Title, text.about.feature1Desc, 'bg-emerald-50 text-emerald-600'],
    [Layers, text.about.feature2Title, text.about.feature2Desc, 'bg-indigo-50 text-indigo-600'],
    [KeyRound, text.about.feature3Title, text.about.feature3Desc, 'bg-amber-50 text-amber-600'],
    [ShieldCheck, text.about.feature4Title, text.about.feature4Desc, 'bg-sky-50 text-sky-600'],
  ];
  return (
    <main data-testid="page-about" className="@container h-full overflow-y-auto bg-slate-50">
      <div className="mx-auto flex max-w-5xl flex-col gap-5 p-6">
        <header className="flex flex-wrap items-center justify-between gap-4">
          <div className="flex min-w-0 items-center gap-4">
            <span className="flex h-11 w-11 shrink-0 items-center justify-center rounded-2xl bg-indigo-600 text-white shadow-lg shadow-indigo-200">
              <Feather size={22} />
            </span>
            <div className="min-w-0">
              <h1 className="text-xl font-extrabold tracking-tight text-slate-900">{text.about.pageTitle}</h1>
              <p className="text-sm text-slate-500">{text.about.pageSubtitle}</p>
            </div>
          </div>
          <button
            type="button"
            data-testid="btn-about-back"
            onClick={onBack}
            className="flex items-center gap-2 rounded-xl border border-slate-200 bg-white px-4 py-2 text-sm font-semibold text-slate-700 shadow-sm hover:border-indigo-200 hover:text-indigo-700"
          >
            <ArrowLeft size={16} /> {text.common.backToWorkspace}
          </button>
        </header>

        <section className="relative overflow-hidden rounded-3xl bg-gradient-to-br from-slate-900 via-slate-900 to-indigo-950 p-7 text-white shadow-xl shadow-slate-300/60">
          <div className="pointer-events-none absolute -right-16 -top-20 h-64 w-64 rounded-full bg-indigo-500/20 blur-3xl" />
          <div className="relative flex flex-wrap items-center gap-3">
            <span className="text-2xl font-extrabold tracking-tight">{text.common.appName} Desktop</span>
            <span
              data-testid="about-version"
              className="rounded-full bg-indigo-500/25 px-3 py-1 text-xs font-bold text-indigo-200 ring-1 ring-indigo-400/40"
            >
              {text.about.version}
            </span>
          </div>
          <h2 className="relative mt-4 max-w-3xl text-lg font-bold leading-snug text-white">{text.aboutPage.heroHeading}</h2>
          <p className="relative mt-2 max-w-3xl text-sm leading-relaxed text-slate-300">{text.about.mission}</p>
        </section>

        <section>
          <h2 className="mb-3 flex items-center gap-2 text-base font-bold text-slate-900">
            <Sparkles size={17} className="text-indigo-600" /> {text.about.featuresTitle}
          </h2>
          <div className="grid grid-cols-1 gap-4 @2xl:grid-cols-2">
            {features.map(([Icon, title, description, tone], index) => (
              <article
                key={title}
                data-testid={`about-feature-${index + 1}`}
                className="rounded-2xl border border-slate-200 bg-white p-5 shadow-sm"
              >
                <span className={`flex h-9 w-9 items-center justify-center rounded-xl ${tone}`}>
                  <Icon size={18} />
                </span>
                <h3 className="mt-3 text-sm font-bold text-slate-900">{title}</h3>
                <p className="mt-1.5 text-xs leading-relaxed text-slate-500">{description}</p>
              </article>
            ))}
          </div>
        </section>

        <div className="grid grid-cols-1 gap-4 @3xl:grid-cols-2">
          <section data-testid="about-shortcuts" className="rounded-2xl border border-slate-200 bg-white p-5 shadow-sm">
            <h2 className="flex items-center gap-2 text-base font-bold text-slate-900">
              <Keyboard size={17} className="text-indigo-600" /> {text.about.shortcutsTitle}
            </h2>
            <ul className="mt-3 divide-y divide-slate-100">
              {shortcutRows(isMac, language).map(([keys, description]) => (
                <li key={keys} className="flex items-center justify-between gap-4 py-2">
                  <span className="min-w-0 text-sm text-slate-600">{description}</span>
                  <kbd className="shrink-0 rounded-lg border border-slate-200 bg-slate-50 px-2 py-1 font-mono text-xs font-semibold text-slate-700 shadow-[inset_0_-1px_0_rgba(15,23,42,0.08)]">
                    {keys}
                  </kbd>
                </li>
              ))}
            </ul>
          </section>
          <section data-testid="about-tech-stack" className="rounded-2xl border border-slate-200 bg-white p-5 shadow-sm">
            <h2 className="flex items-center gap-2 text-base font-bold text-slate-900">
              <Code2 size={17} className="text-indigo-600" /> {text.about.techStackTitle}
            </h2>
            <ul className="mt-3 divide-y divide-slate-100">
              {technologies(text.aboutPage).map(([name, role]) => (
                <li key={name} className="flex flex-col py-2">
                  <span className="text-sm font-semibold text-slate-800">{name}</span>
                  <span className="text-xs text-slate-500">{role}</span>
                </li>
              ))}
            </ul>
          </section>
        </div>
      </div>
    </main>
  );
}
