// The one entry point for every model call: the relay when it is the chosen
// provider, the direct Gemini client otherwise. The choice is read per call.
import type { GenerateOptions } from './generateOptions';
import { generateWithGemini } from './geminiClient';
import { generateWithRelay, isRelayProvider } from './relayClient';

export function generateText(prompt: string, options: GenerateOptions = {}): Promise<string> {
  return isRelayProvider() ? generateWithRelay(prompt, options) : generateWithGemini(prompt, options);
}
