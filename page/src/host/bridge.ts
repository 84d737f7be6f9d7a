// The page's side of the desktop host's command bridge. Every place that asks
// "are we inside the desktop program?" uses isRunningInHost().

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

const outsideHostMessage = 'Chỉ có thể gọi lệnh này trong ứng dụng Quillora trên máy tính.';

// A failed host call. The host answers a failure with one Vietnamese sentence,
// which becomes the message; any other value is kept as the cause.
export class HostCommandError extends Error {
  override name = 'HostCommandError';
}

function hostError(reason: unknown): Error {
  // An abort keeps its own error, so callers can still tell it apart.
  if (reason instanceof Error) return reason;
  return new HostCommandError(typeof reason === 'string' ? reason : '', { cause: reason });
}

function callBridge<T>(call: (bridge: HostBridge) => Promise<T>): Promise<T> {
  const bridge = globalThis.window?.__QUILLORA_HOST__;
  if (!isRunningInHost() || !bridge) return Promise.reject(new HostCommandError(outsideHostMessage));
  return call(bridge).catch((reason: unknown) => {
    throw hostError(reason);
  });
}

// Resolves with the command's result; rejects with a HostCommandError carrying
// the host's message.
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
