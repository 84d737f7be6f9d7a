// Injected by the desktop host into its own isolated script world, in the main
// frame only, at every page load. Only this world has the channel to the host,
// and no page script runs in it, so neither frames nor page hooks can post to
// the host or see the load key below (written in for each load). The page's
// world (page_script.js) hands calls over as events on the document.
(() => {
  'use strict';
  const key = '__QUILLORA_LOAD_KEY__';
  // The host's reply to a message it cannot read, written in by the host.
  const badMessage = __QUILLORA_BAD_MESSAGE__;
  const channel = window.webkit?.messageHandlers?.quillora;
  if (!channel) return;
  const post = channel.postMessage.bind(channel);
  const root = document;
  const kinds = new Set(['invoke', 'cancel', 'listen_close', 'unlisten_close', 'destroy_window', 'sync']);

  function answer(call, text) {
    root.dispatchEvent(new CustomEvent('quillora-bridge-reply', { detail: JSON.stringify([call, text]) }));
  }

  // Every request gets exactly one reply. One without a usable number is
  // refused under none (null) at once: the reply event then fires inside the
  // sender's own dispatchEvent, so only its sender can be waiting for it.
  root.addEventListener('quillora-bridge-request', (event) => {
    let request;
    try {
      request = JSON.parse(event.detail);
    } catch {
      answer(null, JSON.stringify(badMessage));
      return;
    }
    const call = request?.call;
    if (!Number.isSafeInteger(call)) {
      answer(null, JSON.stringify(badMessage));
      return;
    }
    if (!kinds.has(request.kind)) {
      answer(call, JSON.stringify(badMessage));
      return;
    }
    // A null-prototype object: nothing but these fields is ever written.
    const message = { __proto__: null, key, kind: request.kind, call };
    if (request.kind === 'invoke') {
      // As given: the host refuses a name that is no string.
      message.name = request.name;
      message.args = request.args ?? {};
    }
    if (request.kind === 'cancel') message.target = request.target;
    post(JSON.stringify(message)).then(
      (text) => answer(call, String(text)),
      () => answer(call, JSON.stringify(badMessage)),
    );
  });
})();
