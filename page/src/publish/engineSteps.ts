// The engine's publishing steps, as the page sees them.
import * as engine from '../engine';
import type { PublishHttpRequest, PublishReply } from './sendPublishRequest';
import type { HaravanConnection, PublishRequest, PublishResult, WebhookConnection, WordPressConnection } from './types';

export interface PublishOperationInput {
  operation:
    | 'publishToWordPress'
    | 'testWordPressConnection'
    | 'publishToHaravan'
    | 'testHaravanConnection'
    | 'publishToWebhook'
    | 'testWebhookConnection';
  connection: WordPressConnection | HaravanConnection | WebhookConnection;
  request?: PublishRequest;
  addressRefused: boolean;
  timestamp: number;
}

export type PublishStep = { send: PublishHttpRequest & { stage: string } } | { result: PublishResult } | { error: string };

type Steps = {
  startPublish(input: PublishOperationInput): PublishStep;
  continuePublish(input: PublishOperationInput, stage: string, reply: PublishReply): PublishStep;
};
const steps = engine as unknown as Steps;

export const startPublishOperation = (input: PublishOperationInput): PublishStep => steps.startPublish(input);
export const continuePublishOperation = (input: PublishOperationInput, stage: string, reply: PublishReply): PublishStep =>
  steps.continuePublish(input, stage, reply);
