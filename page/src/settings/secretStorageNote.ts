import type { Language } from '../model/types';
import type { Platform } from './detectPlatform';
import type { VaultMode } from '../host/vaultTypes';

const notes = {
  keychainMac: {
    vi: 'API key và mật khẩu kết nối được lưu trong Keychain của tài khoản macOS. Bản sao lưu bài viết không chứa thông tin này.',
    en: 'API keys and connection passwords are stored in your macOS Keychain and excluded from article backups.',
  },
  // The desktop program on Linux keeps the vault in the system keyring.
  keychainOther: {
    vi: 'API key và mật khẩu kết nối được lưu trong kho khóa bảo mật của hệ thống. Bản sao lưu bài viết không chứa thông tin này.',
    en: 'API keys and connection passwords are stored in your system keyring and excluded from article backups.',
  },
  protected: {
    vi: 'API key và mật khẩu kết nối được mã hóa bằng tài khoản Windows. Bản sao lưu bài viết không chứa thông tin này.',
    en: 'API keys and connection passwords are encrypted for your Windows account and excluded from article backups.',
  },
  session: {
    vi: 'Chế độ xem trước: API key và mật khẩu chỉ được giữ trong phiên đang mở. Bạn cần nhập lại khi mở phiên mới.',
    en: 'Preview mode: credentials are kept only for this session. Enter them again in a new session.',
  },
} as const;

export function secretStorageNote(mode: VaultMode, language: Language | string, platform: Platform): string {
  const texts =
    mode === 'keychain'
      ? platform === 'macos'
        ? notes.keychainMac
        : notes.keychainOther
      : mode === 'protected'
        ? notes.protected
        : notes.session;
  return language === 'vi' ? texts.vi : texts.en;
}
