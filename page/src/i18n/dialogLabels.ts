import type { MessageDialogLabels } from '../ui/MessageDialog';
import type { Dictionary } from './dictionary';

// The program's question and notice boxes are titled with its name and answered in the interface language.
export const dialogLabels = (text: Dictionary): MessageDialogLabels => ({
  title: text.common.appName,
  ok: text.shell.dialogOk,
  cancel: text.common.cancel,
  close: text.common.close,
});
