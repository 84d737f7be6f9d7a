import { downloadBlob } from './downloadBlob';

// Offers text as a download. Inside the desktop program the web view saves it
// into the user's Downloads folder under this name.
export function downloadTextFile(fileName: string, text: string, mediaType = 'application/json'): void {
  downloadBlob(fileName, new Blob([text], { type: mediaType }));
}
