// Haravan: a shop blog article through the admin API, with a private access token.
import type { PublishTarget } from './target';

export const haravanTarget: PublishTarget = {
  platform: 'haravan',
  tabLabel: (text) => text.publish.tabHaravan,
  blank: { shopDomain: '', accessToken: '', blogId: '' },
  fields: [
    {
      key: 'shopDomain',
      kind: 'text',
      label: (text) => text.publish.hrvDomain,
      testId: 'input-hrv-domain',
      placeholder: (text) => text.publish.hrvDomainPlaceholder,
    },
    {
      key: 'accessToken',
      kind: 'secret',
      label: (text) => text.publish.hrvToken,
      testId: 'input-hrv-token',
      placeholder: (text) => text.publish.hrvTokenPlaceholder,
      hint: (text) => ({ lead: text.publish.hrvTokenHint, emphasis: text.publish.hrvTokenPath }),
    },
    {
      key: 'blogId',
      kind: 'text',
      label: (text) => text.publish.hrvBlogId,
      testId: 'input-hrv-blog-id',
      placeholder: (text) => text.publish.hrvBlogIdPlaceholder,
    },
  ],
  required: ['shopDomain', 'accessToken'],
  missingForTest: 'publish.testMissingHaravan',
  missingForPublish: 'publish.missingHaravan',
  address: 'shopDomain',
  operations: { publish: 'publishToHaravan', test: 'testHaravanConnection', update: 'updateHaravanArticle' },
  givesAddress: true,
};
