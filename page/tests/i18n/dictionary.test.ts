import { describe, expect, it } from 'vitest';
import { dictionary, dictionaryFor, type Dictionary } from '../../src/i18n/dictionary';

const entries = (table: Dictionary) =>
  Object.entries(table).flatMap(([section, labels]) =>
    Object.entries(labels as Record<string, string>).map(([key, text]) => [`${section}.${key}`, text] as const),
  );

function label(table: Dictionary, path: string): string | undefined {
  const [section, key] = path.split('.') as [string, string];
  return (table as unknown as Record<string, Record<string, string>>)[section]?.[key];
}

describe('the interface dictionary', () => {
  it('has the same sections and keys in both languages, none of them empty', () => {
    const viKeys = entries(dictionary.vi).map(([path]) => path);
    const enKeys = entries(dictionary.en).map(([path]) => path);
    expect(Object.keys(dictionary.en)).toEqual(Object.keys(dictionary.vi));
    expect(enKeys).toEqual(viKeys);
    for (const [path, text] of [...entries(dictionary.vi), ...entries(dictionary.en)]) {
      expect(text.trim(), path).not.toBe('');
    }
  });

  it('holds exactly the keys of the main screens, section by section', () => {
    const keys = {
      common:
        'appName tagline save saved autoSaved cancel delete edit open duplicate exportWord exportJson importJson confirmDelete copied copy close search all status actions backToWorkspace success error',
      sidebar: 'newProject workspace myArticles seoAudit settings about',
      workspace:
        'outlineAndIntent editor history historyNote publishWordPress moreOptions aiAutoWrite aiWriting exportDocx copyMarkdown backupJson restoreJson manageApi noArticleSelected createNewArticle collapseOutline expandOutline collapseSeo expandSeo selectAiModel',
      articles:
        'pageTitle pageSubtitle searchPlaceholder totalArticles avgSeoScore totalWords filterAll filterHighSeo filterMedSeo filterLowSeo colTitle colKeyword colSeo colWords colUpdated colActions openInEditor duplicateArticle deleteArticle emptySearch createNew backupData restoreData duplicateSuccess',
      seoAudit:
        'pageTitle pageSubtitle selectArticle openInEditorToOptimize overallScore scoreRating excellent good needsWork onPageGroup contentGroup densityGroup readabilityGroup recommendationsTitle statsTotalArticles statsAvgScore statsExcellentCount statsNeedsWorkCount',
      settings:
        'pageTitle pageSubtitle tabGemini tabLanguage tabWordPress tabData apiKeysTitle apiKeysDesc activeKey setActive testKey deleteKey addKeyPlaceholder addKeyButton bulkAddPlaceholder bulkAddButton failoverNote modelSelectTitle scanModelsButton scanningModels languageTitle languageDesc vietnameseLabel vietnameseDesc englishLabel englishDesc wpTitle wpDesc wpUrl wpUser wpAppPassword wpTestButton wpTesting wpSaveButton dataTitle dataDesc dataStats storageUsed resetDemoData resetConfirm',
      about:
        'pageTitle pageSubtitle version mission featuresTitle feature1Title feature1Desc feature2Title feature2Desc feature3Title feature3Desc feature4Title feature4Desc shortcutsTitle techStackTitle',
    };
    const expected = Object.fromEntries(Object.entries(keys).map(([section, list]) => [section, list.split(' ')]));
    // Sections beyond these hold the texts of further screens.
    const actual = Object.fromEntries(
      Object.keys(keys).map((section) => [section, Object.keys(dictionary.vi[section as keyof Dictionary])]),
    );
    expect(actual).toEqual(expected);
  });

  it.each<[string, string, string]>([
    ['common.appName', 'Quillora', 'Quillora'],
    ['common.tagline', 'AI SEO Content & Multi-Channel Script', 'AI SEO Content & Multi-Channel Script'],
    ['common.confirmDelete', 'Bạn có chắc chắn muốn xóa bài viết này không?', 'Are you sure you want to delete this article?'],
    ['common.copied', 'Đã sao chép vào bộ nhớ tạm!', 'Copied to clipboard!'],
    ['common.backToWorkspace', 'Quay lại Workspace', 'Back to Workspace'],
    ['sidebar.newProject', 'Tạo Bài Mới', 'New Project'],
    ['sidebar.workspace', 'Workspace Viết Bài', 'Editor Workspace'],
    ['sidebar.myArticles', 'Quản Lý Bài Viết', 'My Articles'],
    ['sidebar.seoAudit', 'Kiểm Toán SEO', 'SEO Audit'],
    ['sidebar.settings', 'Cài Đặt Hệ Thống', 'Settings'],
    ['sidebar.about', 'Giới Thiệu Quillora', 'About Quillora'],
    ['workspace.outlineAndIntent', 'Dàn ý & Ý định', 'Outline & Intent'],
    ['workspace.editor', 'Trình Soạn Thảo', 'Editor Canvas'],
    ['workspace.history', 'Lịch sử chỉnh sửa', 'Revision History'],
    ['workspace.aiAutoWrite', 'AI Viết Bài Tự Động', 'AI Auto-Write Article'],
    ['workspace.aiWriting', 'AI Đang Viết Bài...', 'AI Writing in Progress...'],
    ['workspace.selectAiModel', 'Chọn Mô Hình Gemini AI', 'Select Gemini AI Model'],
    ['articles.filterHighSeo', 'SEO Xuất Sắc (≥80đ)', 'Excellent SEO (≥80)'],
    ['articles.filterMedSeo', 'SEO Khá (60-79đ)', 'Good SEO (60-79)'],
    ['articles.filterLowSeo', 'Cần Tối Ưu (<60đ)', 'Needs Work (<60)'],
    ['seoAudit.excellent', 'Chuẩn SEO Xuất Sắc (Top Tier)', 'Top Tier SEO Optimized'],
    ['seoAudit.good', 'Nội Dung Khá Tốt', 'Good Quality Content'],
    ['seoAudit.needsWork', 'Cần Tối Ưu Thêm', 'Requires Optimization'],
    ['seoAudit.onPageGroup', '1. Cấu Trúc On-Page & Meta', '1. On-Page Structure & Meta'],
    ['seoAudit.contentGroup', '2. Chiều Sâu & Độ Dài Nội Dung', '2. Content Depth & Length'],
    ['seoAudit.densityGroup', '3. Mật Độ Từ Khóa & LSI', '3. Keyword Density & LSI'],
    ['seoAudit.readabilityGroup', '4. Khả Năng Đọc & Trải Nghiệm', '4. Readability & Experience'],
    [
      'seoAudit.recommendationsTitle',
      'Khuyến Nghị Kỹ Thuật Cụ Thể Để Đạt Điểm 100/100',
      'Actionable Technical Recommendations for 100/100',
    ],
    [
      'settings.apiKeysDesc',
      'Thêm nhiều API Key để khi một key chạm hạn ngạch (429 Quota Exceeded), hệ thống sẽ tự động chuyển sang key dự phòng tiếp theo mà không làm gián đoạn công việc của bạn.',
      'Add multiple API keys. When one key hits rate limits (429 Quota Exceeded), Quillora automatically fails over to the next available key without breaking your flow.',
    ],
    [
      'settings.failoverNote',
      'Cơ chế Tự Động Xoay Vòng Key (Auto Failover) đang BẬT. Khi phát hiện mã lỗi 429 hoặc ResourceExhausted, Quillora sẽ tức thì chuyển sang key tiếp theo trong danh sách.',
      'Smart Key Auto Failover is ACTIVE. When a 429 ResourceExhausted status is detected, requests will seamlessly switch to the next configured key.',
    ],
    ['settings.bulkAddPlaceholder', 'Dán nhiều API Key (mỗi dòng một key)...', 'Paste multiple API keys (one per line)...'],
    ['settings.scanModelsButton', 'Quét Danh Sách Model Thực Tế', 'Scan Account Available Models'],
    ['settings.vietnameseLabel', 'Tiếng Việt (Mặc định)', 'Tiếng Việt (Vietnamese)'],
    ['settings.englishLabel', 'English (US)', 'English (US)'],
    ['settings.storageUsed', 'Ước tính dung lượng LocalStorage:', 'Estimated LocalStorage used:'],
    [
      'settings.resetConfirm',
      'Bạn có chắc chắn muốn đặt lại dữ liệu về bài viết mẫu hướng dẫn không? Dữ liệu hiện tại sẽ bị thay thế.',
      'Are you sure you want to reset to the default guide article? Current articles will be overwritten.',
    ],
    ['about.version', 'Phiên bản 0.1.7', 'Version 0.1.7'],
    ['about.feature2Title', 'Section-by-Section AI Generation', 'Section-by-Section AI Generation'],
    ['about.feature3Title', 'Multi-Key Auto Failover (Xoay Vòng API Key)', 'Multi-Key Auto Failover & Key Rotation'],
  ])('%s reads the fixed texts', (path, vi, en) => {
    expect(label(dictionary.vi, path)).toBe(vi);
    expect(label(dictionary.en, path)).toBe(en);
  });

  it.each<[string, string]>([
    ['settings.pageTitle', 'Cài Đặt Hệ Thống'],
    ['settings.tabGemini', 'Cấu Hình Gemini AI'],
    ['settings.tabLanguage', 'Cấu Hình Ngôn Ngữ'],
    ['settings.tabWordPress', 'Kết Nối WordPress'],
    ['settings.tabData', 'Dữ Liệu & Sao Lưu'],
    ['workspace.moreOptions', 'Tùy chọn mở rộng'],
    ['workspace.exportDocx', 'Xuất File Word (.docx)'],
    ['workspace.copyMarkdown', 'Sao Chép Markdown'],
    ['workspace.backupJson', 'Sao Lưu Dự Án (JSON)'],
    ['workspace.restoreJson', 'Phục Hồi Dự Án (JSON)'],
    ['workspace.manageApi', 'Cài Đặt API & Mô Hình...'],
    ['workspace.noArticleSelected', 'Chưa chọn bài viết'],
    ['workspace.createNewArticle', '+ Tạo Bài Viết Mới'],
    ['about.pageTitle', 'Giới Thiệu Quillora Desktop'],
  ])('%s carries the Vietnamese label the screens name', (path, vi) => {
    expect(label(dictionary.vi, path)).toBe(vi);
  });

  it.each<[string | undefined, Dictionary]>([
    ['vi', dictionary.vi],
    ['en', dictionary.en],
    [undefined, dictionary.vi],
  ])('dictionaryFor(%s) picks one table', (language, table) => {
    expect(dictionaryFor(language)).toBe(table);
  });
});
