// Injected by the desktop host into the main frame of its one window before the
// page's own scripts run. The load key below is replaced for every page load;
// it lives only in this closure, so frames and other pages cannot call the host.
(() => {
  'use strict';
  const key = '__QUILLORA_LOAD_KEY__';
  const channel = window.webkit?.messageHandlers?.quillora;
  if (!channel) return;
  // Captured now, before any page script could replace them.
  const post = channel.postMessage.bind(channel);
  const { parse, stringify } = JSON;

  async function send(message) {
    const reply = parse(await post(stringify({ ...message, key })));
    if (!reply.ok) throw reply.error;
    return reply.value;
  }

  function invoke(name, args = {}, options = {}) {
    const call = send({ kind: 'invoke', name: String(name), args });
    const signal = options?.signal;
    if (!signal) return call;
    if (signal.aborted) return Promise.reject(signal.reason);
    return new Promise((resolve, reject) => {
      signal.addEventListener('abort', () => reject(signal.reason), { once: true });
      call.then(resolve, reject);
    });
  }

  function destroyWindow() {
    return send({ kind: 'destroy_window' }).then(() => undefined);
  }

  // The host holds the reply to "listen_close" until the user asks to close the
  // window; while no listener is registered the host closes the window itself.
  const closeListeners = new Set();
  let listening = false;

  async function listenForClose() {
    if (listening) return;
    listening = true;
    try {
      while (closeListeners.size > 0) {
        if ((await send({ kind: 'listen_close' })) !== 'close-requested') continue;
        let prevented = false;
        const request = Object.freeze({ preventDefault: () => { prevented = true; } });
        for (const listener of [...closeListeners]) {
          try {
            Promise.resolve(listener(request)).catch((error) => console.error(error));
          } catch (error) {
            console.error(error);
          }
        }
        if (!prevented) {
          await destroyWindow();
          return;
        }
      }
    } finally {
      listening = false;
    }
  }

  function onCloseRequested(listener) {
    if (typeof listener !== 'function') return Promise.reject('Trình nghe đóng cửa sổ phải là một hàm.');
    closeListeners.add(listener);
    listenForClose().catch((error) => console.error(error));
    const unlisten = () => {
      if (closeListeners.delete(listener) && closeListeners.size === 0) {
        send({ kind: 'unlisten_close' }).catch(() => {});
      }
    };
    // Resolves once the host holds the listener, so no close request slips past it.
    return send({ kind: 'sync' }).then(() => unlisten);
  }

  const constant = (value) => ({ value, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '__QUILLORA_IN_HOST__', constant(true));
  Object.defineProperty(window, '__QUILLORA_HOST__', constant(Object.freeze({ invoke, onCloseRequested, destroyWindow })));
})();
