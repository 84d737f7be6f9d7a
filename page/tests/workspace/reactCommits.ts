// Counts, by component name, the components React actually rendered: it stands
// in for the developer tools' hook, which React calls after every commit. Must
// be imported before react-dom.
const renders = new Map<string, number>();

interface Fiber {
  type: unknown;
  flags: number;
  child: Fiber | null;
  sibling: Fiber | null;
  alternate: Fiber | null;
}

const performedWork = 1; // React's flag for a fiber whose component ran in this render

function visit(fiber: Fiber) {
  for (let child = fiber.child; child; child = child.sibling) {
    if (typeof child.type === 'function' && child.flags & performedWork) {
      const name = (child.type as { name: string }).name;
      renders.set(name, (renders.get(name) ?? 0) + 1);
    }
    // A subtree React did not enter keeps its children as they were.
    if (child.alternate && child.alternate.child === child.child) continue;
    visit(child);
  }
}

const noop = () => undefined;
(globalThis as Record<string, unknown>).__REACT_DEVTOOLS_GLOBAL_HOOK__ = {
  supportsFiber: true,
  isDisabled: false,
  renderers: new Map(),
  inject: () => 1,
  checkDCE: noop,
  onScheduleFiberRoot: noop,
  onCommitFiberRoot: (_id: number, root: { current: Fiber }) => visit(root.current),
  onPostCommitFiberRoot: noop,
  onCommitFiberUnmount: noop,
  setStrictMode: noop,
};

export function takeRenders(): Map<string, number> {
  const taken = new Map(renders);
  renders.clear();
  return taken;
}
