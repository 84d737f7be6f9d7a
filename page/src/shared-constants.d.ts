// assets/shared-constants.json, which the host's build reads too; Vite writes
// it in wherever the page names it (vite.config.ts, `define`).
declare const __QUILLORA_SHARED__: typeof import('../../assets/shared-constants.json');
