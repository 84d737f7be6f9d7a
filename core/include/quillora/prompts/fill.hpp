#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

namespace quillora::prompts {

using TemplateValues = std::initializer_list<std::pair<std::u16string_view, std::u16string_view>>;

// Replaces every "{{name}}" of a template by the value of that name (nothing for a name
// without one), in one pass, so a value that itself holds "{{…}}" stays as written. A
// "{{" with no "}}" after it on its line stays as text. The line `emptied_line` (from 0)
// is left empty. Linear in the template and the values written.
std::u16string fill_template(std::u16string_view text, TemplateValues values,
                             std::size_t emptied_line = std::u16string_view::npos);

}  // namespace quillora::prompts
