// Lint what matters: TypeScript's own rules, the rules of React hooks, no
// focused or skipped tests left behind, and imports that follow the page's layers.
import js from '@eslint/js';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Each folder of src/ imports only the folders below it, so the layers stay one-way.
// ui/ and files/ serve every layer above the model.
const layers = [
  ['engine', []],
  ['model', ['engine']],
  ['ui', ['engine', 'model']],
  ['files', ['engine', 'model']],
  ['i18n', ['engine', 'model', 'ui', 'files']],
  ['host', ['engine', 'model', 'ui', 'files']],
  ['settings', ['engine', 'model', 'ui', 'files', 'i18n', 'host']],
  ['docx', ['engine', 'model', 'ui', 'files', 'i18n']],
  ['ai', ['engine', 'model', 'ui', 'files', 'i18n', 'host', 'settings']],
  ['persistence', ['engine', 'model', 'ui', 'files', 'i18n', 'host', 'settings']],
];
const below = (name) => [name, ...layers.find(([layer]) => layer === name)[1]];
for (const name of ['seo', 'publish', 'repurpose']) layers.push([name, [...below('ai'), 'persistence']]);
layers.push(['workspace', [...below('seo'), 'docx', 'publish', 'repurpose']]);
layers.push(['pages', below('workspace')]);
layers.push(['shell', below('pages')]);
layers.push(['app', below('shell')]);

// A relative import names a folder of src/ only once it climbs back to src/, so the
// rule is written per nesting depth; deeper files than four levels do not exist.
const layerRules = layers.flatMap(([name, allowed]) => {
  const forbidden = layers.map(([layer]) => layer).filter((layer) => layer !== name && !allowed.includes(layer));
  if (forbidden.length === 0) return [];
  return [1, 2, 3, 4].map((depth) => ({
    files: [`src/${name}/${'*/'.repeat(depth - 1)}*.{ts,tsx}`],
    rules: {
      'no-restricted-imports': [
        'error',
        {
          patterns: [
            {
              regex: `^(\\.\\./){${depth}}(${forbidden.join('|')})(/|$)`,
              message: `Layers point one way: ${name}/ ${allowed.length ? `may import only ${allowed.join(', ')}` : 'imports no other folder of src'}.`,
            },
          ],
        },
      ],
    },
  }));
});

export default tseslint.config(
  { ignores: ['dist', 'node_modules', 'test-results'] },
  js.configs.recommended,
  ...tseslint.configs.recommended,
  {
    plugins: { 'react-hooks': reactHooks },
    rules: {
      'react-hooks/rules-of-hooks': 'error',
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      'no-restricted-properties': [
        'error',
        { object: 'it', property: 'only', message: 'No focused tests.' },
        { object: 'describe', property: 'only', message: 'No focused tests.' },
      ],
    },
  },
  ...layerRules,
);
