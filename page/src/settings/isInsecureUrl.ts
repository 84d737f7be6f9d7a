// Exact host names, as the content security policy names them; it cannot name the
// IPv6 loopback, so that one is refused rather than blocked later.
const loopbackHosts = new Set(['localhost', '127.0.0.1']);

// True when a connection address must be refused: only HTTPS, or plain HTTP to
// this machine, and never with a user name or password in it.
export function isInsecureUrl(address: string | null | undefined): boolean {
  if (!address) return false;
  let url: URL;
  try {
    url = new URL(address.includes('://') ? address : `https://${address}`);
  } catch {
    return true;
  }
  if (url.username || url.password) return true;
  if (url.protocol === 'https:') return false;
  return !(url.protocol === 'http:' && loopbackHosts.has(url.hostname));
}
