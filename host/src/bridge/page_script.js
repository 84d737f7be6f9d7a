// Injected by the desktop host into the page's own world, in the main frame,
// before the page's scripts run. It holds no key and has no channel to the
// host: it hands each call to the bridge script in the host's isolated world
// (bridge_script.js) through events on the document, and the host's replies
// come back the same way.
(() => {
  'use strict';
  // Captured now, before any page script could replace them.
  const { parse, stringify } = JSON;
  const dispatch = EventTarget.prototype.dispatchEvent;
  const listen = EventTarget.prototype.addEventListener;
  const Custom = CustomEvent;
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, 'detail').get;
  const Pending = Map;
  const getPending = Map.prototype.get;
  const setPending = Map.prototype.set;
  const deletePending = Map.prototype.delete;
  const Promised = Promise;
  const freeze = Object.freeze;
  const root = document;
  // Replies of the host's own, written in by the host.
  const badMessage = __QUILLORA_BAD_MESSAGE__;
  const notAFunction = __QUILLORA_CLOSE_LISTENER_NOT_FUNCTION__;

  // A refusal keeps the host's Vietnamese sentence as its message and its text,
  // and carries the sentence's code and parameters for the interface language.
  function refusal(reply) {
    const message = String(reply.error);
    const coded = reply.message;
    if (typeof coded !== 'object' || coded === null || typeof coded.code !== 'string') return message;
    const params = typeof coded.params === 'object' && coded.params !== null ? coded.params : {};
    return freeze({ message, code: coded.code, params: freeze({ ...params }), toString: () => message });
  }

  const pending = new Pending();
  let lastCall = 0;

  listen.call(root, 'quillora-bridge-reply', (event) => {
    let id;
    let text;
    try {
      [id, text] = parse(detailOf.call(event));
    } catch {
      return;
    }
    const settle = getPending.call(pending, id);
    if (!settle) return;
    deletePending.call(pending, id);
    settle(text);
  });

  // Answers the host's reply value, or throws its error.
  function send(kind, fields = {}, call = ++lastCall) {
    return new Promised((resolve, reject) => {
      // Inside the promise: arguments JSON cannot hold (a BigInt, a cycle) reject the call.
      const request = stringify({ ...fields, kind, call });
      setPending.call(pending, call, (text) => {
        let reply;
        try {
          reply = parse(text);
        } catch {
          reject(refusal(badMessage));
          return;
        }
        if (reply.ok) resolve(reply.value);
        else reject(refusal(reply));
      });
      dispatch.call(root, new Custom('quillora-bridge-request', { detail: request }));
    });
  }

  function invoke(name, args = {}, options = {}) {
    const signal = options?.signal;
    if (signal?.aborted) return Promised.reject(signal.reason);
    const id = ++lastCall;
    const call = send('invoke', { name: String(name), args }, id);
    if (!signal) return call;
    return new Promised((resolve, reject) => {
      // A call the page gives up on is cancelled in the host too.
      signal.addEventListener(
        'abort',
        () => {
          reject(signal.reason);
          send('cancel', { target: id }).catch(() => {});
        },
        { once: true },
      );
      call.then(resolve, reject);
    });
  }

  function destroyWindow() {
    return send('destroy_window').then(() => undefined);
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
        if ((await send('listen_close')) !== 'close-requested') continue;
        let prevented = false;
        const request = Object.freeze({
          preventDefault: () => {
            prevented = true;
          },
        });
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
    if (typeof listener !== 'function') return Promised.reject(refusal(notAFunction));
    closeListeners.add(listener);
    listenForClose().catch((error) => console.error(error));
    const unlisten = () => {
      if (closeListeners.delete(listener) && closeListeners.size === 0) {
        send('unlisten_close').catch(() => {});
      }
    };
    // Resolves once the host holds the listener, so no close request slips past it.
    return send('sync').then(() => unlisten);
  }

  const constant = (value) => ({ value, enumerable: false, configurable: false, writable: false });
  Object.defineProperty(window, '__QUILLORA_IN_HOST__', constant(true));
  Object.defineProperty(
    window,
    '__QUILLORA_HOST__',
    constant(Object.freeze({ invoke, onCloseRequested, destroyWindow })),
  );
})();
