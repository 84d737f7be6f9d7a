// @vitest-environment jsdom
import { describe, expect, it, vi } from 'vitest';
import { Button } from '../../src/ui/Button';
import { DialogFrame } from '../../src/ui/DialogFrame';
import { IconButton } from '../../src/ui/IconButton';
import { MenuItem } from '../../src/ui/MenuItem';
import { TextField } from '../../src/ui/TextField';
import { click, render, type } from '../pages/render';

describe('the shared interface pieces', () => {
  it.each([
    ['Button', <Button key="b" tone="primary" testId="piece" />],
    ['IconButton', <IconButton key="i" testId="piece" icon="×" aria-label="Close" />],
    ['MenuItem', <MenuItem key="m" testId="piece" />],
  ])('a %s inside a form does not submit it unless asked', async (_name, piece) => {
    const submitted = vi.fn((event: Event) => event.preventDefault());
    const view = render(<form onSubmit={(event) => submitted(event.nativeEvent)}>{piece}</form>);
    await click(view.get('piece'));
    expect(submitted).not.toHaveBeenCalled();
  });

  it('a submit Button submits its form', async () => {
    const submitted = vi.fn();
    const view = render(
      <form
        onSubmit={(event) => {
          event.preventDefault();
          submitted();
        }}
      >
        <Button tone="dark" type="submit" testId="piece" />
      </form>,
    );
    await click(view.get('piece'));
    expect(submitted).toHaveBeenCalledTimes(1);
  });

  it('a dialog closes on a press behind it, not on one inside it', async () => {
    const onBackdrop = vi.fn();
    const view = render(
      <DialogFrame label="Notice" testId="frame" onBackdropClick={onBackdrop} className="w-[440px]">
        <p data-testid="inside">text</p>
      </DialogFrame>,
    );
    const frame = view.get('frame');
    expect([frame.getAttribute('role'), frame.getAttribute('aria-modal'), frame.getAttribute('aria-label')]).toEqual([
      'dialog',
      'true',
      'Notice',
    ]);
    await click(view.get('inside'));
    expect(onBackdrop).not.toHaveBeenCalled();
    await click(frame.parentElement!);
    expect(onBackdrop).toHaveBeenCalledTimes(1);
  });

  it('a text field names its input by its label and passes typing on', () => {
    const onChange = vi.fn();
    const view = render(<TextField label="Quota (USD)" testId="field" value="" onChange={(event) => onChange(event.target.value)} />);
    const input = view.get('field') as HTMLInputElement;
    expect(input.closest('label')?.textContent).toBe('Quota (USD)');
    type(input, '5.00');
    expect(onChange).toHaveBeenCalledWith('5.00');
  });
});
