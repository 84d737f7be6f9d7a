// A memoised component whose callback props (functions, or objects of functions
// such as the top bar's actions) reach it through stand-ins that keep their
// identity and call the latest value. The workspace hands down new arrows on
// every render, that is on every keystroke; with this the columns that do not
// show the body keep their props and are not rendered again.
import { memo, useLayoutEffect, useRef, useState, type ComponentType } from 'react';

type AnyFunction = (...args: unknown[]) => unknown;

export function withLatestCallbacks<P extends object>(
  component: ComponentType<P>,
  callbacks: ReadonlyArray<keyof P>,
  same?: (previous: P, next: P) => boolean,
): ComponentType<P> {
  const Memoised = memo(component, same) as unknown as ComponentType<P>;
  function LatestCallbacks(props: P) {
    const latest = useRef(props);
    useLayoutEffect(() => {
      latest.current = props;
    });
    // One stand-in per callback (and per member of an object of callbacks), made once.
    const [standIns] = useState(() => new Map<string, AnyFunction>());
    const standIn = (path: string, read: () => unknown) => {
      let found = standIns.get(path);
      if (!found) {
        found = (...args: unknown[]) => (read() as AnyFunction | undefined)?.(...args);
        standIns.set(path, found);
      }
      return found;
    };
    const [groups] = useState(() => new Map<string, { names: string; value: Record<string, AnyFunction> }>());
    const passed = { ...props } as Record<string, unknown>;
    for (const key of callbacks) {
      const name = String(key);
      const value = props[key];
      if (typeof value === 'function') {
        passed[name] = standIn(name, () => latest.current[key]);
      } else if (value && typeof value === 'object') {
        // The same members give the same object, so the memo sees no change.
        const names = Object.keys(value).join(',');
        let group = groups.get(name);
        if (!group || group.names !== names) {
          const members: Record<string, AnyFunction> = {};
          for (const member of Object.keys(value)) {
            members[member] = standIn(`${name}.${member}`, () => (latest.current[key] as Record<string, unknown>)[member]);
          }
          group = { names, value: members };
          groups.set(name, group);
        }
        passed[name] = group.value;
      }
    }
    return <Memoised {...(passed as P)} />;
  }
  return LatestCallbacks;
}
