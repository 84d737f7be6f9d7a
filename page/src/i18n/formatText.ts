// The dictionary's labels are filled as the catalogue's sentences are.
export { formatText } from './messages';
