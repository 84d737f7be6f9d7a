// Every secret and its URI-component form, longest first, becomes "[ẩn]".
export function redactSecrets(text: string, secrets: ReadonlyArray<string | null | undefined>): string {
  const forms = new Set<string>();
  for (const secret of secrets) {
    if (!secret) continue;
    forms.add(secret);
    try {
      forms.add(encodeURIComponent(secret));
    } catch {
      // An unpaired surrogate has no URI form.
    }
  }
  let result = text;
  for (const form of [...forms].sort((left, right) => right.length - left.length)) result = result.split(form).join('[ẩn]');
  return result;
}
