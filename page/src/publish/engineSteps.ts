// The engine's publishing steps under the names the page's publishers use.
export {
  continuePublish as continuePublishOperation,
  startPublish as startPublishOperation,
  type PublishInput as PublishOperationInput,
  type PublishStep,
} from '../engine';
