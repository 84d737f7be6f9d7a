// WordPress: a post through the site's REST interface, with an application password.
// Local images, and a featured image at an https address, go to the site's media library
// first, once per image and site.
import { wordPressBaseAddress, type UploadedImage } from '../engine';
import { uploadedImage, usedImageSources } from '../images/localImages';
import { isWebImage, webImageUpload } from './webImageUploads';
import { fieldValue, type ConnectionFields, type PublishTarget } from './target';
import type { PublishRequest } from './types';

// The site key the uploads are remembered under is the address the requests go to.
async function knownUploads(connection: ConnectionFields, request: PublishRequest): Promise<UploadedImage[]> {
  const site = wordPressBaseAddress(fieldValue(connection, 'siteUrl'));
  const known: UploadedImage[] = [];
  const sources = usedImageSources([{ content: request.content, featuredImage: request.featuredImage }]);
  // A featured image at an https address is remembered under that address.
  if (request.featuredImage && isWebImage(request.featuredImage)) sources.add(request.featuredImage);
  for (const source of sources) {
    const upload = await (isWebImage(source) ? webImageUpload : uploadedImage)(source, site).catch(() => undefined);
    if (upload) known.push({ source, id: upload.id, url: upload.url });
  }
  return known;
}

export const wordpressTarget: PublishTarget = {
  platform: 'wordpress',
  tabLabel: (text) => text.publish.tabWordPress,
  blank: { siteUrl: '', username: '', applicationPassword: '' },
  fields: [
    {
      key: 'siteUrl',
      kind: 'address',
      label: (text) => text.publish.wpUrl,
      testId: 'input-wp-url',
      placeholder: (text) => text.publish.wpUrlPlaceholder,
      settings: { label: (text) => text.settings.wpUrl, testId: 'input-wp-url' },
    },
    {
      key: 'username',
      kind: 'text',
      label: (text) => text.publish.wpUser,
      testId: 'input-wp-user',
      placeholder: () => 'admin',
      settings: { label: (text) => text.settings.wpUser, testId: 'input-wp-user' },
    },
    {
      key: 'applicationPassword',
      kind: 'secret',
      label: (text) => text.publish.wpPassword,
      testId: 'input-wp-pass',
      placeholder: () => 'xxxx xxxx xxxx xxxx',
      settings: {
        label: (text) => text.settings.wpAppPassword,
        testId: 'input-wp-app-pass',
        hint: (text) => text.publish.wpPasswordHint,
      },
    },
  ],
  required: ['siteUrl', 'username', 'applicationPassword'],
  missingForTest: 'publish.testMissingWordPress',
  missingForPublish: 'publish.missingWordPress',
  address: 'siteUrl',
  operations: { publish: 'publishToWordPress', test: 'testWordPressConnection' },
  givesAddress: true,
  knownUploads,
};
