// A webhook (a landing-page hook, a CRM, any endpoint): the whole article as one JSON
// document. Stored custom headers are sent but not edited here.
import type { PublishTarget } from './target';

export const webhookTarget: PublishTarget = {
  platform: 'webhook',
  tabLabel: (text) => text.publish.tabWebhook,
  blank: { webhookUrl: '', secretToken: '' },
  fields: [
    {
      key: 'webhookUrl',
      kind: 'address',
      label: (text) => text.publish.webhookUrl,
      testId: 'input-webhook-url',
      placeholder: (text) => text.publish.webhookUrlPlaceholder,
    },
    {
      key: 'secretToken',
      kind: 'secret',
      label: (text) => text.publish.webhookToken,
      testId: 'input-webhook-token',
      placeholder: (text) => text.publish.webhookTokenPlaceholder,
    },
  ],
  required: ['webhookUrl'],
  missingForTest: 'publish.testMissingWebhook',
  missingForPublish: 'publish.missingWebhook',
  address: 'webhookUrl',
  operations: { publish: 'publishToWebhook', test: 'testWebhookConnection' },
  givesAddress: false,
};
