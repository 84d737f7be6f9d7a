/*
 * Finds message sentences by code in a table compiled in from messages_table.inc and puts
 * parameter values into their {name} placeholders. render goes from the code to its entry, picks
 * the sentence of the asked language and passes it through fill. fill and placeholders both read a
 * sentence with walk, so they agree on what counts as a placeholder.
 */
#include "quillora/messages/catalogue.hpp"

#include <algorithm>

namespace quillora::messages {

namespace {

constexpr Entry kEntries[] = {
#include "messages_table.inc"
};

// Binary search: the table must stay sorted by code in ascending byte order, or entries are
// missed. lower_bound gives the first entry not below `code`, hence the equality check.
const Entry* find(std::string_view code) {
  const auto at = std::lower_bound(std::begin(kEntries), std::end(kEntries), code,
                                   [](const Entry& entry, std::string_view wanted) { return entry.code < wanted; });
  return at != std::end(kEntries) && at->code == code ? at : nullptr;
}

bool is_name(std::string_view text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  });
}

// Calls `literal` for the text between placeholders and `placeholder` for each name.
template <typename Literal, typename Placeholder>
void walk(std::string_view sentence, Literal literal, Placeholder placeholder) {
  std::size_t from = 0;
  while (from < sentence.size()) {
    const std::size_t open = sentence.find('{', from);
    if (open == std::string_view::npos) break;
    const std::size_t close = sentence.find('}', open + 1);
    if (close == std::string_view::npos) break;
    const std::string_view name = sentence.substr(open + 1, close - open - 1);
    // Braces around anything but a name are plain text. Only the text through "{" is passed on, so
    // a placeholder further in is still found: "{a {b}" gives the literals "{" and "a ", then the
    // name "b".
    if (!is_name(name)) {
      literal(sentence.substr(from, open + 1 - from));
      from = open + 1;
      continue;
    }
    literal(sentence.substr(from, open - from));
    placeholder(name);
    from = close + 1;
  }
  literal(sentence.substr(from));
}

}  // namespace

std::optional<Language> language_from_tag(std::string_view tag) {
  if (tag == "vi") return Language::kVietnamese;
  if (tag == "en") return Language::kEnglish;
  return std::nullopt;
}

std::span<const Entry> entries() { return kEntries; }

bool is_known(std::string_view code) { return find(code) != nullptr; }

std::string fill(std::string_view sentence, const std::vector<Param>& params) {
  std::string out;
  out.reserve(sentence.size());
  walk(
      sentence, [&](std::string_view text) { out += text; },
      [&](std::string_view name) {
        const auto param =
            std::find_if(params.begin(), params.end(), [&](const Param& candidate) { return candidate.name == name; });
        // The first parameter of that name wins; without one, the placeholder is written back with
        // its braces. Inserted values are not searched for placeholders.
        if (param != params.end()) {
          out += param->value;
        } else {
          out += '{';
          out += name;
          out += '}';
        }
      });
  return out;
}

std::string render(const Message& message, Language language) {
  const Entry* entry = find(message.code);
  // An unknown code is returned as the text itself, its parameters unused.
  if (!entry) return message.code;
  return fill(language == Language::kEnglish ? entry->english : entry->vietnamese, message.params);
}

std::vector<std::string_view> placeholders(std::string_view sentence) {
  std::vector<std::string_view> names;
  walk(
      sentence, [](std::string_view) {}, [&](std::string_view name) { names.push_back(name); });
  return names;
}

}  // namespace quillora::messages
