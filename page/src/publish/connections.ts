// The targets' connections as the dialog edits them: the store's sections over the blanks.
import type { VaultSections } from '../host/vaultTypes';
import { settingsStore } from '../settings/settingsStore';
import type { ConnectionFields, PublishTarget } from './target';
import type { PublishPlatform } from './types';

export type Connections = Record<PublishPlatform, ConnectionFields>;

export function storedConnection(target: PublishTarget): ConnectionFields {
  return { ...target.blank, ...settingsStore.get(target.platform) };
}

export function storedConnections(targets: readonly PublishTarget[]): Connections {
  return Object.fromEntries(targets.map((target) => [target.platform, storedConnection(target)])) as Connections;
}

// A target's section is named after its platform.
export function saveConnection(target: PublishTarget, connection: ConnectionFields): Promise<void> {
  return settingsStore.save(target.platform, connection as NonNullable<VaultSections[PublishPlatform]>);
}
