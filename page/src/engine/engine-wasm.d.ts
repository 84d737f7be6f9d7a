// Shape of the Emscripten module built from core/wasm/bindings.cpp.
export interface QuilloraEngineModule {
  escapeHtml(text: string): string;
}

// The factory returns the module at once; it is usable when `ready` resolves
// (the WebAssembly is compiled synchronously, from the inlined binary).
declare const createQuilloraEngine: () => QuilloraEngineModule & { ready: Promise<QuilloraEngineModule> };
export default createQuilloraEngine;
