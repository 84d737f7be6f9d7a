import { expect } from 'vitest';
import { formatMessage, type MessageCode, type MessageParams } from '../src/i18n/messages';

// A code's sentence as the Vietnamese interface shows it, word for word.
export const vietnamese = (code: MessageCode, params?: MessageParams) => formatMessage({ code, params }, 'vi');

// The MessageError a step throws: its code, and its Vietnamese sentence as its message.
export const raised = (code: MessageCode, params?: MessageParams) =>
  expect.objectContaining({ name: 'MessageError', code, message: vietnamese(code, params) });
