/*
 * Checks that vietnamese_slug turns titles into lower-case ASCII words joined by single hyphens,
 * without tones or vowel marks. Table titles and single letters go in both as written and
 * decomposed by to_nfd, and the two must give the same slug. Long built titles then pin the limit
 * of 75 characters and where the cut falls.
 */
#include "quillora/text/slug.hpp"

#include <gtest/gtest.h>

#include <string>

#include "quillora/text/normalize.hpp"
#include "support.hpp"

namespace {

using namespace quillora::text;
using quillora::testing_support::S;
using quillora::testing_support::U;

struct Case {
  const char* input;
  const char* slug;
};

class Slug : public testing::TestWithParam<Case> {};

TEST_P(Slug, IsTheTitlesAddress) {
  EXPECT_EQ(S(vietnamese_slug(U(GetParam().input))), GetParam().slug);
  EXPECT_EQ(S(vietnamese_slug(to_nfd(U(GetParam().input)))), GetParam().slug) << "decomposed";
}

// The index in front keeps the names of the two empty slugs apart; Đà Nẵng becomes 1_da_nang.
INSTANTIATE_TEST_SUITE_P(
    Titles, Slug,
    testing::Values(Case{"Máy lọc nước tốt nhất 2026", "may-loc-nuoc-tot-nhat-2026"}, Case{"Đà Nẵng", "da-nang"},
                    Case{"ĐƯỜNG ĐI đến Đồng Tháp", "duong-di-den-dong-thap"},
                    Case{"Top 10: điện thoại -- giá rẻ!!! (2026)", "top-10-dien-thoai-gia-re-2026"},
                    Case{"  ...Hòa bình & hoà bình...  ", "hoa-binh-hoa-binh"},
                    Case{"kĩ/kỹ thuật_số", "ki-ky-thuat-so"}, Case{"C++ và Node.js", "c-va-node-js"},
                    Case{"Tiếng Việt 😀 한국 ß", "tieng-viet"}, Case{"", ""}, Case{"!!!", ""}, Case{"2026", "2026"}),
    quillora::testing_support::NamedBy<&Case::slug>{});

TEST(Slug, DropsEveryToneOfEveryVowel) {
  const char* rows[] = {"aàáảãạ", "ăằắẳẵặ", "âầấẩẫậ", "eèéẻẽẹ", "êềếểễệ", "iìíỉĩị", "oòóỏõọ", "ôồốổỗộ",
                        "ơờớởỡợ", "uùúủũụ", "ưừứửữự", "yỳýỷỹỵ", "AÀÁẢÃẠ", "ĂẰẮẲẴẶ", "ÂẦẤẨẪẬ", "EÈÉẺẼẸ",
                        "ÊỀẾỂỄỆ", "IÌÍỈĨỊ", "OÒÓỎÕỌ", "ÔỒỐỔỖỘ", "ƠỜỚỞỠỢ", "UÙÚỦŨỤ", "ƯỪỨỬỮỰ", "YỲÝỶỸỴ"};
  for (const char* row : rows) {
    const std::u16string letters = U(row);
    // A row starts with its toneless vowel. NFD puts the plain letter first and 0x20 lowers it: Ă
    // gives A (0x41), then 0x61, an a.
    const std::string base(1, static_cast<char>(to_nfd(letters.substr(0, 1))[0] | 0x20));
    // Takes one UTF-16 unit as one letter, so the rows must stay in composed form.
    for (char16_t letter : letters) {
      EXPECT_EQ(S(vietnamese_slug(std::u16string(1, letter))), base) << S(std::u16string(1, letter));
      EXPECT_EQ(S(vietnamese_slug(to_nfd(std::u16string(1, letter)))), base) << S(std::u16string(1, letter));
    }
  }
  // đ has no canonical decomposition, so the method above could not derive its d.
  EXPECT_EQ(S(vietnamese_slug(U("đĐ"))), "dd");
}

TEST(Slug, LongTitlesAreCutAtAHyphen) {
  std::u16string title;
  while (title.size() < 200) title += U("Hướng dẫn chọn máy lọc nước ");
  const std::string slug = S(vietnamese_slug(title));
  EXPECT_LE(slug.size(), 75u);
  EXPECT_GT(slug.size(), 60u);
  EXPECT_NE(slug.back(), '-');
  // Cut where a word ends: the slug and a "-" begin the uncut slug.
  const std::string uncut = "huong-dan-chon-may-loc-nuoc-huong-dan-chon-may-loc-nuoc-huong-dan-chon-may-loc-nuoc-";
  // The phrase takes 28 characters with its hyphen, so words of the third copy end at 61, 65, 70
  // and 74, within the limit.
  EXPECT_EQ(uncut.substr(0, slug.size() + 1), slug + "-");

  // A hyphen right at 75 keeps all 75; one word longer than 75 is cut hard.
  const std::string exact(75, 'a');
  EXPECT_EQ(S(vietnamese_slug(U(exact + " b"))), exact);
  EXPECT_EQ(S(vietnamese_slug(U(std::string(200, 'x')))), std::string(75, 'x'));
  EXPECT_EQ(S(vietnamese_slug(U(std::string(80, 'y') + " z"))), std::string(75, 'y'));
}

}  // namespace
