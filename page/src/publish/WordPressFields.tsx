// The publish dialog's WordPress fields for the article's post: slug, categories from
// the site, tags (the LSI keywords offered, new ones typed), a schedule in the site's
// time and which SEO plugin gets the SEO fields. Kept per article by the caller.
import { useState } from 'react';
import { ChevronDown, X } from 'lucide-react';
import type { Term } from '../engine';
import { useLanguage } from '../i18n/language';
import { formatMessage, type Message } from '../i18n/messages';
import type { Article, WordPressPostOptions } from '../model/types';
import { optionsOf, type SiteFacts } from './postOptions';

export interface WordPressFieldsProps {
  article: Article;
  // The site's index and categories; null while they are read.
  facts: SiteFacts | null;
  // Whether the fields are open; closed, only their heading shows.
  shown: boolean;
  onToggle: () => void;
  onChange: (options: WordPressPostOptions) => void;
}

const input =
  'w-full rounded-xl border border-slate-200 px-3 py-2 text-sm text-slate-800 placeholder:text-slate-400 focus:border-indigo-400 focus:outline-none focus:ring-2 focus:ring-indigo-100';
const label = 'mb-1 block text-xs font-bold text-slate-600';

export function WordPressFields({ article, facts, shown, onToggle, onChange }: WordPressFieldsProps) {
  const language = useLanguage();
  const say = (message: Message) => formatMessage(message, language);
  const options = optionsOf(article);
  const [typedTag, setTypedTag] = useState('');
  const change = (patch: WordPressPostOptions) => onChange({ ...options, ...patch });
  const toggleCategory = (term: Term) =>
    change({
      categories: options.categories.includes(term.id)
        ? options.categories.filter((id) => id !== term.id)
        : [...options.categories, term.id],
    });
  const addTag = () => {
    const name = typedTag.trim();
    if (name && !options.tags.includes(name)) change({ tags: [...options.tags, name] });
    setTypedTag('');
  };
  const offset = facts?.gmtOffset ?? 0;
  const zone = facts?.timeZone || `UTC${offset >= 0 ? '+' : ''}${offset}`;

  return (
    <section data-testid="wp-post-fields" className="rounded-xl border border-slate-200 px-4 py-3">
      <button
        type="button"
        data-testid="btn-wp-post-fields"
        aria-expanded={shown}
        onClick={onToggle}
        className="flex w-full items-center justify-between text-xs font-bold uppercase tracking-wide text-slate-500 hover:text-slate-800"
      >
        {say({ code: 'page.wpFieldsTitle' })}
        <ChevronDown size={15} className={shown ? 'rotate-180' : ''} />
      </button>
      {shown && (
        <div className="mt-3 space-y-3">
          <label className="block">
            <span className={label}>{say({ code: 'page.wpSlug' })}</span>
            <input
              data-testid="input-wp-slug"
              type="text"
              className={`${input} font-mono`}
              value={options.slug}
              onChange={(event) => change({ slug: event.target.value })}
            />
            <span className="mt-1 block text-xs text-slate-500">{say({ code: 'page.wpSlugHint' })}</span>
          </label>

          <div>
            <span className={label}>{say({ code: 'page.wpCategories' })}</span>
            {facts === null ? (
              <p className="text-xs text-slate-500">{say({ code: 'page.wpCategoriesLoading' })}</p>
            ) : facts.categories.length === 0 ? (
              <p className="text-xs text-slate-500">{say({ code: 'page.wpNoCategories' })}</p>
            ) : (
              <div className="flex max-h-24 flex-wrap gap-2 overflow-y-auto">
                {facts.categories.map((term) => (
                  <label
                    key={term.id}
                    className="flex items-center gap-1.5 rounded-lg border border-slate-200 px-2 py-1 text-sm text-slate-700"
                  >
                    <input
                      type="checkbox"
                      data-testid={`wp-category-${term.id}`}
                      checked={options.categories.includes(term.id)}
                      onChange={() => toggleCategory(term)}
                    />
                    {term.name}
                  </label>
                ))}
              </div>
            )}
          </div>

          <div>
            <span className={label}>{say({ code: 'page.wpTags' })}</span>
            <div className="mb-2 flex flex-wrap gap-1.5">
              {options.tags.map((name) => (
                <span
                  key={name}
                  data-testid="wp-tag"
                  className="flex items-center gap-1 rounded-full bg-indigo-50 px-2.5 py-0.5 text-xs font-semibold text-indigo-700"
                >
                  {name}
                  <button
                    type="button"
                    aria-label={say({ code: 'page.wpRemoveTag', params: { name } })}
                    onClick={() => change({ tags: options.tags.filter((tag) => tag !== name) })}
                    className="rounded-full hover:bg-indigo-100"
                  >
                    <X size={12} />
                  </button>
                </span>
              ))}
            </div>
            <div className="flex gap-2">
              <input
                data-testid="input-wp-tag"
                type="text"
                className={input}
                placeholder={say({ code: 'page.wpTagPlaceholder' })}
                value={typedTag}
                onChange={(event) => setTypedTag(event.target.value)}
                onKeyDown={(event) => {
                  if (event.key === 'Enter') {
                    event.preventDefault();
                    addTag();
                  }
                }}
              />
              <button
                type="button"
                data-testid="btn-add-wp-tag"
                onClick={addTag}
                className="rounded-xl border border-slate-200 px-3 text-sm font-semibold text-slate-700 hover:bg-slate-50"
              >
                {say({ code: 'page.wpAddTag' })}
              </button>
            </div>
          </div>

          <label className="block">
            <span className={label}>{say({ code: 'page.wpSchedule' })}</span>
            <input
              data-testid="input-wp-schedule"
              type="datetime-local"
              step={1}
              className={input}
              value={options.schedule ?? ''}
              onChange={(event) => change({ schedule: event.target.value })}
            />
            <span className="mt-1 block text-xs text-slate-500">{say({ code: 'page.wpScheduleHint', params: { zone } })}</span>
          </label>

          {facts && (
            <p data-testid="wp-seo-plugin" className="text-xs text-slate-500">
              {facts.seoPlugin
                ? say({ code: 'page.wpSeoPlugin', params: { plugin: facts.seoPlugin === 'yoast' ? 'Yoast SEO' : 'Rank Math' } })
                : say({ code: 'page.wpNoSeoPlugin' })}
            </p>
          )}
        </div>
      )}
    </section>
  );
}
