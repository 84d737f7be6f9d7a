import { describe, expect, it } from 'vitest';
import { HostCommandError } from '../../src/host/bridge';
import { errorMessage } from '../../src/model/errorMessage';

describe('errorMessage', () => {
  it.each<[string, unknown, string | undefined, string]>([
    ['an Error', new Error('Không thể lưu dữ liệu.'), 'khác', 'Không thể lưu dữ liệu.'],
    ['a host failure', new HostCommandError('Không thể đọc kho bảo mật.'), 'khác', 'Không thể đọc kho bảo mật.'],
    ['an Error without a message', new Error(''), 'khác', 'khác'],
    ['a value that is not an Error', 'odd', 'khác', 'khác'],
    ['nothing, without a fallback', undefined, undefined, 'undefined'],
    ['a string, without a fallback', 'odd', undefined, 'odd'],
  ])('%s', (_label, error, fallback, expected) => {
    expect(errorMessage(error, fallback)).toBe(expected);
  });
});
