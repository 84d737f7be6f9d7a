import { X } from 'lucide-react';
import { IconButton } from './IconButton';

// The cross in a dialog's header.
export function DialogCloseButton({
  testId,
  label,
  title,
  onClose,
}: {
  testId?: string;
  label: string;
  title?: string;
  onClose: () => void;
}) {
  return <IconButton testId={testId} aria-label={label} title={title} onClick={onClose} icon={<X size={18} />} />;
}
