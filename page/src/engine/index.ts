// The page's only door to the C++ content engine (WebAssembly).
// Call loadEngine() once at start; the text functions are synchronous after that.
import createQuilloraEngine, { type QuilloraEngineModule } from '@quillora/engine-wasm';

let engine: QuilloraEngineModule | null = null;
let loading: Promise<void> | null = null;

export function loadEngine(): Promise<void> {
  loading ??= Promise.resolve()
    .then(() => createQuilloraEngine().ready)
    .then((module) => {
      engine = module;
    });
  return loading;
}

function loaded(): QuilloraEngineModule {
  if (!engine) throw new Error('Công cụ xử lý nội dung chưa được nạp.');
  return engine;
}

export function escapeHtml(text: string): string {
  return loaded().escapeHtml(text);
}
