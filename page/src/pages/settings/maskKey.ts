// A key is shown by its last four characters only; a key that short shows none.
export function maskKey(key: string): string {
  const dots = '••••••••';
  return key.length > 4 ? dots + key.slice(-4) : dots;
}
