// Lint what matters: TypeScript's own rules, the rules of React hooks, no
// focused or skipped tests left behind, and imports that follow the page's layers.
import js from '@eslint/js';
import { createNodeResolver, importX } from 'eslint-plugin-import-x';
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// The page's layers, lowest first: a folder imports only from itself and the groups
// before its own, never from a folder of its own group. Every folder of src/ is in
// one group; a new one fails the lint until it is placed here.
const layers = [
  ['engine'],
  ['model'],
  ['ui', 'files', 'net'],
  ['i18n', 'host', 'images'],
  ['docx', 'settings'],
  ['ai', 'persistence'],
  ['seo', 'publish', 'repurpose'],
  ['workspace'],
  ['pages'],
  ['shell'],
  ['app'],
];
// Messages are raised by every layer, the engine's included, so their catalogue sits
// below all of them; it reads only the model's type of the interface language.
const messages = './i18n/messages.ts';
const messagesMay = ['./model/types.ts'];

// The web view's own boxes are titled with the page's address and labelled in the
// system's language: questions and notices go through ui/useDialogs instead.
const browserBoxes = ['alert', 'confirm', 'prompt'];
const boxMessage = 'Use the program’s own boxes (useLocalizedDialogue / useDialogs), not the browser’s.';

const placed = layers.flat();
const zones = layers.flatMap((group, level) => {
  const below = layers.slice(0, level).flat();
  return group.map((name) => ({
    target: `./src/${name}`,
    from: './src',
    except: [...[name, ...below].map((allowed) => `./${allowed}`), messages],
    message: `Layers point one way: ${name}/ ${below.length ? `may import only ${below.join(', ')}` : 'imports no other folder of src'}.`,
  }));
});
zones.push({
  target: `./src/${messages.slice(2)}`,
  from: './src',
  except: [messages, ...messagesMay],
  message: 'The message catalogue is below every layer.',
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
        ...['window', 'globalThis', 'self'].flatMap((object) =>
          browserBoxes.map((property) => ({ object, property, message: boxMessage })),
        ),
      ],
      'no-restricted-globals': ['error', ...browserBoxes.map((name) => ({ name, message: boxMessage }))],
    },
  },
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { 'import-x': importX },
    settings: { 'import-x/resolver-next': [createNodeResolver({ extensions: ['.ts', '.tsx', '.js'] })] },
    rules: {
      'import-x/no-restricted-paths': ['error', { basePath: import.meta.dirname, zones }],
      // A zone lets through an import it cannot resolve, so each one must resolve
      // (the engine's module is an alias of the build).
      'import-x/no-unresolved': ['error', { ignore: ['^@quillora/engine-wasm$'] }],
    },
  },
  {
    files: ['src/*/**/*.{ts,tsx}'],
    ignores: placed.map((name) => `src/${name}/**`),
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: 'Program', message: 'This folder of src/ is in no layer: place it in the layers of eslint.config.js.' },
      ],
    },
  },
);
