// The one redaction rule lives in the engine.
export { redactSecrets } from '../engine';
