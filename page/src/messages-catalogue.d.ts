// assets/messages/*.json, the catalogue the host's and the engine's builds read too;
// Vite merges the files and writes them in as __QUILLORA_MESSAGES__ (vite.config.ts,
// `define`). A new catalogue file is named here once, so its codes are typed.
declare const __QUILLORA_MESSAGES__: typeof import('../../assets/messages/answers.json') &
  typeof import('../../assets/messages/cli.json') &
  typeof import('../../assets/messages/engine.json') &
  typeof import('../../assets/messages/host.json') &
  typeof import('../../assets/messages/page.json') &
  typeof import('../../assets/messages/publish.json') &
  typeof import('../../assets/messages/seo.json') &
  typeof import('../../assets/messages/settings.json');
