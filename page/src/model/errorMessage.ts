// The text a failure shows the user. Host commands and the page's own code fail
// with an Error carrying one sentence; anything else thrown falls back to the
// caller's text.
export function errorMessage(error: unknown, fallback: string = String(error)): string {
  return error instanceof Error && error.message ? error.message : fallback;
}
