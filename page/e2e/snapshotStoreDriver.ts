// Bundled with the snapshot store and loaded into a page of the served origin
// (or the desktop program's web view): runs one store scenario on the browser's
// own IndexedDB, in a fresh database, and answers what did not hold.
import {
  damagedArticleRecord,
  damages,
  editSequence,
  firstStartAfterEarlierVersion,
  refusedByEarlierVersion,
  twoWindows,
  type Scenario,
} from '../tests/persistence/storeScenarios';

// Equal as the unit tests' toEqual sees it: same values, key order aside, absent and undefined alike.
function same(left: unknown, right: unknown): boolean {
  if (Object.is(left, right)) return true;
  if (typeof left !== 'object' || typeof right !== 'object' || left === null || right === null) return false;
  if (Array.isArray(left) !== Array.isArray(right)) return false;
  const keys = (value: object) => Object.keys(value).filter((key) => (value as Record<string, unknown>)[key] !== undefined);
  const leftKeys = keys(left);
  if (leftKeys.length !== keys(right).length) return false;
  return leftKeys.every((key) => same((left as Record<string, unknown>)[key], (right as Record<string, unknown>)[key]));
}

const scenarios: Record<string, (scenario: Scenario, argument: number) => Promise<void>> = {
  editSequence: (scenario, seed) => editSequence(scenario, seed, 40),
  damagedArticleRecord: (scenario, which) => damagedArticleRecord(scenario, damages[which]![1], damages[which]![2]),
  twoWindows: (scenario) => twoWindows(scenario),
  firstStartAfterEarlierVersion: (scenario) => firstStartAfterEarlierVersion(scenario),
  refusedByEarlierVersion: (scenario, count) => refusedByEarlierVersion(scenario, count),
};

function deleteDatabase(): Promise<void> {
  return new Promise((resolve, reject) => {
    const request = indexedDB.deleteDatabase('quillora-project');
    request.onsuccess = () => resolve();
    request.onerror = () => reject(request.error);
  });
}

export async function run(name: string, argument = 0): Promise<string[]> {
  const failures: string[] = [];
  const check = {
    equal(actual: unknown, expected: unknown, what: string) {
      if (!same(actual, expected))
        failures.push(`${what}: ${JSON.stringify(actual)?.slice(0, 400)} ≠ ${JSON.stringify(expected)?.slice(0, 400)}`);
    },
  };
  await deleteDatabase();
  const clock = { now: 1_700_000_000_000 };
  const now = Date.now;
  Date.now = () => clock.now;
  try {
    await scenarios[name]!({ factory: indexedDB, clock, check }, argument);
  } catch (error) {
    failures.push(`${name} threw: ${error instanceof Error ? `${error.name}: ${error.message}` : String(error)}`);
  } finally {
    Date.now = now;
  }
  return failures;
}
