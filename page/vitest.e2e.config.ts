import { defineConfig } from 'vitest/config';

// End-to-end tests of the built page in Debian's Chromium (see e2e/).
export default defineConfig({
  test: { include: ['e2e/**/*.test.ts'], environment: 'node', testTimeout: 30_000, hookTimeout: 30_000 },
});
