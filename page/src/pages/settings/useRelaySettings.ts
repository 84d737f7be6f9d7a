import { useEffect, useState } from 'react';
import { settingsStore } from '../../settings/settingsStore';
import type { RelaySettings } from '../../host/vaultTypes';

function readRelay(): RelaySettings {
  try {
    return settingsStore.get('relay') ?? {};
  } catch {
    // The vault is not open yet: nothing chosen, direct Gemini.
    return {};
  }
}

// The relay section as stored now, following every save (budget updates included).
export function useRelaySettings(): RelaySettings {
  const [relay, setRelay] = useState(readRelay);
  useEffect(() => {
    setRelay(readRelay());
    return settingsStore.subscribe(() => setRelay(readRelay()));
  }, []);
  return relay;
}
