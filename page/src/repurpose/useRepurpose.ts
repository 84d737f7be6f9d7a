// The repurposing dialog's state and its generations. It lives in the shell,
// above the workspace page, so that closing the dialog or switching articles
// keeps the tab, the choices and all four results, and a generation started
// before closing still lands.
import { useCallback, useEffect, useRef, useState } from 'react';
import { optionsFromSettings } from '../ai/generateOptions';
import { noticeOf, type Notice } from '../i18n/messages';
import type { AppSettings, Article } from '../model/types';
import {
  generateRepurpose,
  hasArticleText,
  repurposeMessages,
  type RepurposeChoices,
  type RepurposeResults,
  type RepurposeTab,
} from './generateRepurpose';

const copiedMs = 2000;
const appliedMs = 3000;

export interface RepurposeEnvironment {
  // Read when a generation starts, so that it uses the article and keys of that moment.
  article: Article | undefined;
  settings: AppSettings;
  rotateKey: (nextIndex: number, nextKey: string) => void;
  // Replaces the active article's content; false when nothing was changed.
  applyRewrite: (content: string) => Promise<boolean>;
  // The program's notice box; resolves once it is closed.
  alert: (message: Notice) => Promise<void>;
}

const initialChoices: RepurposeChoices = { style: 'expert', duration: 60, platform: 'facebook' };
const noResults: RepurposeResults = { rewrite: null, tiktok: null, social: null, email: null };

export interface Repurpose {
  tab: RepurposeTab;
  choices: RepurposeChoices;
  results: RepurposeResults;
  busy: boolean;
  copied: boolean;
  applied: boolean;
  chooseTab(tab: RepurposeTab): void;
  choose(choice: Partial<RepurposeChoices>): void;
  generate(tab: RepurposeTab): Promise<void>;
  copy(text: string): Promise<void>;
  apply(): Promise<void>;
}

export function useRepurpose(environment: RepurposeEnvironment): Repurpose {
  const [tab, setTab] = useState<RepurposeTab>('rewrite');
  const [choices, setChoices] = useState<RepurposeChoices>(initialChoices);
  const [results, setResults] = useState<RepurposeResults>(noResults);
  const [busy, setBusy] = useState(false);
  const [copied, setCopied] = useState(false);
  const [applied, setApplied] = useState(false);
  const latest = useRef(environment);
  latest.current = environment;
  const choicesRef = useRef(choices);
  choicesRef.current = choices;
  const running = useRef(false);
  const copiedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);
  const appliedTimer = useRef<ReturnType<typeof setTimeout>>(undefined);

  // Gone once no article is active.
  const hasArticle = environment.article !== undefined;
  useEffect(() => {
    if (hasArticle) return;
    setTab('rewrite');
    setChoices(initialChoices);
    setResults(noResults);
  }, [hasArticle]);

  useEffect(
    () => () => {
      clearTimeout(copiedTimer.current);
      clearTimeout(appliedTimer.current);
    },
    [],
  );

  const generate = useCallback(async (which: RepurposeTab) => {
    const { article, settings, rotateKey, alert } = latest.current;
    if (running.current) return;
    if (!hasArticleText(article)) {
      await alert({ code: repurposeMessages[which].empty });
      return;
    }
    running.current = true;
    setBusy(true);
    try {
      const result = await generateRepurpose(which, article, choicesRef.current, optionsFromSettings(settings, rotateKey));
      setResults((current) => ({ ...current, ...result }));
    } catch (error) {
      await latest.current.alert({ code: repurposeMessages[which].failed, params: { detail: noticeOf(error) } });
    } finally {
      running.current = false;
      setBusy(false);
    }
  }, []);

  const copy = useCallback(async (text: string) => {
    try {
      await navigator.clipboard.writeText(text);
    } catch {
      // Not reported: the user sees no "copied" and can try again.
      return;
    }
    setCopied(true);
    clearTimeout(copiedTimer.current);
    copiedTimer.current = setTimeout(() => setCopied(false), copiedMs);
  }, []);

  const rewrite = results.rewrite;
  const apply = useCallback(async () => {
    if (rewrite === null) return;
    if (!(await latest.current.applyRewrite(rewrite))) return;
    setApplied(true);
    clearTimeout(appliedTimer.current);
    appliedTimer.current = setTimeout(() => setApplied(false), appliedMs);
  }, [rewrite]);

  return {
    tab,
    choices,
    results,
    busy,
    copied,
    applied,
    chooseTab: setTab,
    choose: useCallback((choice: Partial<RepurposeChoices>) => setChoices((current) => ({ ...current, ...choice })), []),
    generate,
    copy,
    apply,
  };
}
