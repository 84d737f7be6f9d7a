#pragma once

#include <string>
#include <string_view>

// Haravan's helpers that the page and the tests call on their own; the operations are
// the target's descriptor (targets()).
namespace quillora::publish {

inline constexpr std::u16string_view kHaravanApiAddress = u"https://apis.haravan.com";
inline constexpr std::u16string_view kHaravanShopSuffix = u"myharavan.com";

std::u16string normalize_shop_domain(std::u16string_view shop_domain);
std::u16string haravan_api_base(std::u16string_view shop_domain);

}  // namespace quillora::publish
