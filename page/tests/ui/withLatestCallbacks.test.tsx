// @vitest-environment jsdom
import { useState } from 'react';
import { describe, expect, it } from 'vitest';
import { withLatestCallbacks } from '../../src/ui/withLatestCallbacks';
import { click, render } from '../pages/render';

let renders = 0;
interface ChildProps {
  label: string;
  onPick: () => void;
  actions: { first(): void; second(): void };
  onExtra?: () => void;
}
const Child = withLatestCallbacks(
  function Child({ label, onPick, actions, onExtra }: ChildProps) {
    renders += 1;
    return (
      <div>
        <span data-testid="label">{label}</span>
        <button data-testid="pick" onClick={onPick} />
        <button data-testid="first" onClick={actions.first} />
        <span data-testid="extra">{onExtra ? 'shown' : 'hidden'}</span>
      </div>
    );
  },
  ['onPick', 'actions', 'onExtra'],
);

// A parent that hands down new arrows on every render, closing over its state.
function Parent({ label, extra }: { label: string; extra: boolean }) {
  const [count, setCount] = useState(0);
  const [picked, setPicked] = useState<number[]>([]);
  return (
    <>
      <button data-testid="bump" onClick={() => setCount(count + 1)} />
      <span data-testid="picked">{picked.join(',')}</span>
      <Child
        label={label}
        onPick={() => setPicked([...picked, count])}
        actions={{ first: () => setPicked([...picked, -count]), second: () => undefined }}
        onExtra={extra ? () => undefined : undefined}
      />
    </>
  );
}

describe('withLatestCallbacks', () => {
  it('keeps the child as it is when only the arrows are new, and calls the latest ones', async () => {
    const shown = render(<Parent label="a" extra={false} />);
    renders = 0;
    await click(shown.get('bump'));
    await click(shown.get('bump'));
    expect(renders).toBe(0);
    await click(shown.get('pick'));
    await click(shown.get('first'));
    expect(shown.get('picked').textContent).toBe('2,-2');
  });

  it('renders the child again when another prop changes or a callback comes or goes', () => {
    const shown = render(<Parent label="a" extra={false} />);
    renders = 0;
    shown.rerender(<Parent label="b" extra={false} />);
    expect(shown.get('label').textContent).toBe('b');
    shown.rerender(<Parent label="b" extra />);
    expect(shown.get('extra').textContent).toBe('shown');
    shown.rerender(<Parent label="b" extra={false} />);
    expect(shown.get('extra').textContent).toBe('hidden');
    expect(renders).toBe(3);
  });
});
