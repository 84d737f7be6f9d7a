#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "quillora/json/json.hpp"
#include "quillora/publish/publish.hpp"
#include "quillora/publish/records.hpp"

// Helpers shared by the publishing targets.
namespace quillora::publish::detail {

inline constexpr std::u16string_view kUnreadableJson = u"Phản hồi không phải JSON hợp lệ.";

// The reply's body as JSON, or nullopt when it is not JSON.
std::optional<json::Document> parse_body(const Reply& reply);
// A value as JavaScript's String() writes it ("undefined" when missing; objects and
// lists as their compact JSON).
std::u16string js_text(json::Value value);
// A number or string id as the answer gave it; nullopt for any other kind.
std::optional<PostId> post_id_of(json::Value value);
std::u16string number_text(int value);
std::u16string without_trailing_slashes(std::u16string_view text);
// `key` as a JSON member name followed by ":", after a comma unless first.
void append_key(std::u16string& out, std::u16string_view key, bool first = false);
void append_string_list(std::u16string& out, const std::vector<std::u16string>& items);

}  // namespace quillora::publish::detail
