#pragma once

#include <string>

// Scripts the desktop tests run in the page, the way a user's actions reach it.
namespace quillora::desktop {

// Alerts and questions, which the page asks in its own box, are recorded and
// answered yes (OK), so that no dialog holds the session.
constexpr const char* kRecordDialogs = R"(
  window.__alerts = [];
  const answered = new WeakSet();
  const answer = () => {
    const box = document.querySelector('[data-testid="message-dialog"]');
    if (!box || answered.has(box)) return;
    answered.add(box);
    window.__alerts.push(box.querySelector('#message-dialog-text').textContent);
    box.querySelector('[data-testid="message-dialog-ok"]').click();
  };
  new MutationObserver(answer).observe(document.body, { childList: true, subtree: true });
  answer();
  return true;)";

// Writes sections into the vault as the settings do when a connection is saved
// or removed; the written revision, or the refusal's text. The page may write the
// vault itself while it starts, so a write that lost the race is tried again.
constexpr const char* kStoreConnections = R"(
  const [data] = arguments;
  const host = window.__QUILLORA_HOST__;
  const attempt = (left) => host.invoke('read_secret_vault', {})
      .then((stored) => host.invoke('write_secret_vault', {data, expectedRevision: stored.revision}))
      .then((written) => written.revision,
            (reason) => reason && reason.code === 'vault.conflict' && left > 0 ? attempt(left - 1) : String(reason));
  return attempt(5);)";

// Types into a field the way the page's own handlers see typing.
constexpr const char* kTypeInto = R"(
  const [testId, text] = arguments;
  const field = document.querySelector(`[data-testid="${testId}"]`);
  const setter = Object.getOwnPropertyDescriptor(Object.getPrototypeOf(field), 'value').set;
  setter.call(field, text);
  field.dispatchEvent(new Event('input', { bubbles: true }));
  return true;)";

constexpr const char* kClick = R"(
  document.querySelector(`[data-testid="${arguments[0]}"]`).click();
  return true;)";

// Restores a backup through My Articles' own file chooser.
constexpr const char* kRestore = R"(
  const [backup] = arguments;
  const chooser = document.querySelector('[data-testid="input-articles-import-file"]');
  const files = new DataTransfer();
  files.items.add(new File([backup], 'backup.json', { type: 'application/json' }));
  chooser.files = files.files;
  chooser.dispatchEvent(new Event('change', { bubbles: true }));
  return true;)";

// True once the workspace's editor is mounted and can take commands.
constexpr const char* kEditorReady = "document.querySelector('[data-testid=\"editor-content\"]')?.editor !== undefined";

// The active article's body in the newest snapshot.
constexpr const char* kStoredBody = R"(
  const done = arguments[0];
  const request = indexedDB.open('quillora-project');
  request.onerror = () => done(String(request.error));
  request.onsuccess = () => {
    const all = request.result.transaction('snapshots').objectStore('snapshots').getAll();
    all.onsuccess = () => {
      // Snapshots are numbered manifests over chunks of article keys, stored under strings.
      const latest = all.result.filter((record) => typeof record.revision === 'number')
                         .reduce((a, b) => (a.revision > b.revision ? a : b));
      const stored = (key) => all.result.find((record) => record.revision === key);
      const first = latest.data ? latest.data.articles[0] : stored(stored(latest.chunks[0]).articles[0]).article;
      request.result.close();
      done(first.content);
    };
  };)";

// The element with that test id, as a JavaScript expression.
inline std::string selector(const std::string& test_id) {
  return "document.querySelector('[data-testid=\"" + test_id + "\"]')";
}

}  // namespace quillora::desktop
