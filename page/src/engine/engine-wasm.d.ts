// Shape of the Emscripten module built from core/wasm/bindings.cpp.
export interface QuilloraEngineModule {
  escapeHtml(text: string): string;
}

declare const createQuilloraEngine: () => Promise<QuilloraEngineModule>;
export default createQuilloraEngine;
