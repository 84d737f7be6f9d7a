import type { Notice } from '../i18n/messages';
import type { AppSettings } from '../model/types';

export type BadgeColour = 'purple' | 'emerald' | 'indigo' | 'blue' | 'slate' | 'amber' | 'rose';

export interface ModelEntry {
  id: string;
  // A model's own name stays as the API gives it; the catalogue's words are messages.
  name: Notice;
  badge: Notice;
  badgeColour: BadgeColour;
  description: Notice;
}

export const defaultModelId = 'gemini-2.5-pro';
export const customModelId = 'custom';

export const geminiModelCatalogue: readonly ModelEntry[] = [
  {
    id: 'gemini-2.5-pro',
    name: 'Gemini 2.5 Pro',
    badge: { code: 'page.modelBadgeRecommended' },
    badgeColour: 'purple',
    description: { code: 'page.modelPro25' },
  },
  {
    id: 'gemini-3.5-flash-lite',
    name: 'Gemini 3.5 Flash Lite',
    badge: { code: 'page.modelBadgeRecommended' },
    badgeColour: 'emerald',
    description: { code: 'page.modelFlashLite35' },
  },
  {
    id: 'gemini-3.1-flash-lite',
    name: 'Gemini 3.1 Flash Lite',
    badge: 'Next-Gen Lite',
    badgeColour: 'indigo',
    description: { code: 'page.modelFlashLite31' },
  },
  {
    id: 'gemini-2.5-flash',
    name: 'Gemini 2.5 Flash',
    badge: { code: 'page.modelBadgeFast' },
    badgeColour: 'blue',
    description: { code: 'page.modelFlash25' },
  },
  {
    id: 'gemini-2.0-flash',
    name: 'Gemini 2.0 Flash',
    badge: { code: 'page.modelBadgeMultitask' },
    badgeColour: 'purple',
    description: { code: 'page.modelFlash20' },
  },
  {
    id: 'gemini-1.5-flash',
    name: 'Gemini 1.5 Flash',
    badge: { code: 'page.modelBadgeStable' },
    badgeColour: 'slate',
    description: { code: 'page.modelFlash15' },
  },
  {
    id: 'gemini-1.5-pro',
    name: 'Gemini 1.5 Pro',
    badge: { code: 'page.modelBadgeDeep' },
    badgeColour: 'amber',
    description: { code: 'page.modelPro15' },
  },
  {
    id: 'custom',
    name: { code: 'page.modelCustomName' },
    badge: 'Custom',
    badgeColour: 'rose',
    description: { code: 'page.modelCustom' },
  },
];

export function resolveModelId(settings: Pick<AppSettings, 'geminiModel' | 'customModelId'>): string {
  if (settings.geminiModel === customModelId) return settings.customModelId?.trim() || defaultModelId;
  return settings.geminiModel || defaultModelId;
}

// The label of the model picker in the workspace header.
export function modelLabel(modelId: string): Notice {
  return geminiModelCatalogue.find((entry) => entry.id === modelId)?.name ?? 'Gemini 2.5 Pro';
}
