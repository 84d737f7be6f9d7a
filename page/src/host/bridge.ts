// The page's side of the desktop host's command bridge. Every place that asks
// "are we inside the desktop program?" uses isRunningInHost().
import { MessageError, readMessage } from '../i18n/messages';

export interface CloseRequest {
  // Keeps the window open; the listener then destroys it itself when ready.
  preventDefault(): void;
}

export type CloseListener = (request: CloseRequest) => void | Promise<void>;

export interface InvokeOptions {
  signal?: AbortSignal;
}

// Installed by the host's bridge script before any page script runs.
export interface HostBridge {
  invoke(name: string, args?: Record<string, unknown>, options?: InvokeOptions): Promise<unknown>;
  onCloseRequested(listener: CloseListener): Promise<() => void>;
  destroyWindow(): Promise<void>;
}

declare global {
  interface Window {
    __QUILLORA_IN_HOST__?: boolean;
    __QUILLORA_HOST__?: HostBridge;
  }
}

export function isRunningInHost(): boolean {
  return globalThis.window?.__QUILLORA_IN_HOST__ === true;
}

// A failed host call whose reason carries no message of the catalogue: its text,
// when it is one, becomes the message; any other value is kept as the cause.
export class HostCommandError extends Error {
  override name = 'HostCommandError';
}

// The host refuses with its Vietnamese sentence and, beside it, the sentence's code
// and parameters: the error keeps that sentence as its message, for whatever reads
// only the message, and the code, so that a screen shows it in the interface language.
function hostError(reason: unknown): Error {
  // An abort keeps its own error, so callers can still tell it apart.
  if (reason instanceof Error) return reason;
  const coded = readMessage(reason);
  if (coded) {
    const error = new MessageError(coded.code, coded.params);
    const sentence = (reason as { message?: unknown }).message;
    if (typeof sentence === 'string' && sentence !== '') error.message = sentence;
    error.cause = reason;
    return error;
  }
  const text = typeof reason === 'string' ? reason : (reason as { message?: unknown } | null)?.message;
  return new HostCommandError(typeof text === 'string' ? text : '', { cause: reason });
}

function callBridge<T>(call: (bridge: HostBridge) => Promise<T>): Promise<T> {
  const bridge = globalThis.window?.__QUILLORA_HOST__;
  if (!isRunningInHost() || !bridge) return Promise.reject(new MessageError('page.outsideHost'));
  return call(bridge).catch((reason: unknown) => {
    throw hostError(reason);
  });
}

// Resolves with the command's result; rejects with a MessageError carrying the
// host's message (a HostCommandError when the reason carries none).
export function invoke<T = unknown>(name: string, args: Record<string, unknown> = {}, options?: InvokeOptions): Promise<T> {
  return callBridge((bridge) => bridge.invoke(name, args, options) as Promise<T>);
}

// Registers a listener for the window's close request. Unless a listener calls
// preventDefault(), the window closes once every listener has returned.
export function onCloseRequested(listener: CloseListener): Promise<() => void> {
  return callBridge((bridge) => bridge.onCloseRequested(listener));
}

export function destroyWindow(): Promise<void> {
  return callBridge((bridge) => bridge.destroyWindow());
}
