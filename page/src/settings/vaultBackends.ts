import { readSecretVault, writeSecretVault } from '../host/commands';
import type { VaultBackend, VaultDocument } from '../host/vaultTypes';

// Inside the desktop program: the host keeps the vault in the system keyring.
export const hostVaultBackend: VaultBackend = {
  read: readSecretVault,
  write: writeSecretVault,
};

// Browser preview mode: the vault lives in page memory and is gone on reload.
export function createMemoryVaultBackend(): VaultBackend {
  let document: VaultDocument = { revision: 0, data: {}, mode: 'session' };
  return {
    read: async () => structuredClone(document),
    write: async (data, expectedRevision) => {
      if (expectedRevision !== document.revision) throw new Error('Conflict');
      document = { revision: document.revision + 1, data: structuredClone(data), mode: 'session' };
      return structuredClone(document);
    },
  };
}
