import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
// The interface's typeface ships with the page: the desktop program runs offline.
import '@fontsource/plus-jakarta-sans/400.css';
import '@fontsource/plus-jakarta-sans/500.css';
import '@fontsource/plus-jakarta-sans/600.css';
import '@fontsource/plus-jakarta-sans/700.css';
import '@fontsource/plus-jakarta-sans/800.css';
import './index.css';
import { App } from './app/App';
import { DialogsProvider } from './ui/useDialogs';

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <DialogsProvider>
        <App />
      </DialogsProvider>
    </StrictMode>,
  );
}
