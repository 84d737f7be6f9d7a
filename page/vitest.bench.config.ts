import { defineConfig } from 'vitest/config';

// Benchmarks of the built page in Debian's Chromium (see bench/).
export default defineConfig({
  test: { include: ['bench/**/*.test.ts'], environment: 'node', testTimeout: 900_000, hookTimeout: 30_000 },
});
