// The records every publisher shares. Connections are the settings store's sections.
import type { Message } from '../i18n/messages';
import type { PublishResult as EngineResult } from '../engine/types';

// The engine builds the requests and reads the answers: its records are the publishers'.
export type { PublishPlatform, PublishRequest } from '../engine/types';
export type PublishStatus = 'draft' | 'publish';
// A result as screens show it: the engine's, whose message's parameters may also be
// the program's own messages (a refusal, a thrown failure), shown in the same language.
export type PublishResult = Omit<EngineResult, 'message'> & { message: Message };
