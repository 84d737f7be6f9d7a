#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quillora/seo/score.hpp"

// The links and images of an article: the advice group beside the score's checklist,
// and internal links suggested from the other articles of the library. Linear in the
// body; never throws except std::bad_alloc.
namespace quillora::seo {

// INTERNAL_LINK, EXTERNAL_LINK, IMAGE_ALT, IMAGE_ALT_KEYWORD, in this order. A link is
// internal when its target is a site-relative path or an http(s) address on the host of
// `site_address` ("www." ignored); any other http(s) address is external; mailto: is
// neither. The image advice does not apply to an article without images.
std::vector<SeoAdvice> link_advice(std::u16string_view content, std::u16string_view focus_keyword,
                                   std::u16string_view site_address);

// Another article of the library, as the suggestions need it.
struct LibraryArticle {
  std::u16string id;
  std::u16string title;
  std::u16string focus_keyword;
  std::u16string published_url;  // empty when it has not been published
};

// Where a keyword stands in the body: UTF-16 offsets into it, composed (NFC), as the
// functions below read every body.
struct BodySpan {
  std::size_t start = 0;
  std::size_t length = 0;
};

struct LinkSuggestion {
  std::u16string id;
  std::u16string title;
  std::u16string published_url;
  BodySpan occurrence;  // the first occurrence not inside a link
  std::u16string text;  // the body's text there, as written
};

constexpr std::size_t kMostSuggestions = 5;

// Up to five of `others`, in their order, whose focus keyword occurs in the body as
// whole words (case-insensitive, in any accepted spelling) in a paragraph or a list item
// outside any link, and whose published address the body does not link to yet (a
// site-relative target on the site's host counts as that address).
std::vector<LinkSuggestion> suggest_internal_links(std::u16string_view body, std::u16string_view site_address,
                                                   const std::vector<LibraryArticle>& others);

// The body with the span made a link `[text](address)`; the body unchanged when the
// span lies outside it or the address is not one the house links to.
std::u16string insert_internal_link(std::u16string_view body, BodySpan occurrence, std::u16string_view address);

}  // namespace quillora::seo
