// One section of an article: one call directly, or three shorter parts through
// the relay, each part carrying the end of the one before.
import { buildSectionPartPrompt, buildSectionPrompt, joinSectionParts, sectionSystemInstruction, type SectionInput } from '../engine';
import type { GenerateOptions } from './generateOptions';
import { generateText } from './generateText';
import { isRelayProvider } from './relayClient';
import { MessageError } from '../i18n/messages';

export async function writeSection(input: SectionInput, options: GenerateOptions): Promise<string> {
  if (!isRelayProvider()) return generateText(buildSectionPrompt(input, 300), options);
  const answers: string[] = [];
  for (let part = 1; part <= 3; part += 1) {
    const prompt = buildSectionPartPrompt(input, part, answers.at(-1) ?? '');
    const answer = (
      await generateText(prompt, { ...options, maxOutputTokens: 1024, systemInstruction: sectionSystemInstruction })
    ).trim();
    if (!answer) throw new MessageError('page.blankPart');
    answers.push(answer);
  }
  return joinSectionParts(answers);
}
