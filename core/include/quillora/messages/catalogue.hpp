#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// What logic tells the user is a code with named parameters; its sentences in both
// interface languages live in the catalogue (assets/messages/), and only the edge (a
// screen, the command-line tool, the bridge's reply) turns a code into text.
namespace quillora::messages {

enum class Language { kVietnamese, kEnglish };

// "vi" or "en"; nothing for any other tag.
std::optional<Language> language_from_tag(std::string_view tag);

struct Param {
  std::string name;
  std::string value;  // UTF-8

  bool operator==(const Param&) const = default;
};

struct Message {
  std::string code;
  std::vector<Param> params;

  bool operator==(const Message&) const = default;
};

struct Entry {
  std::string_view code;
  std::string_view vietnamese;
  std::string_view english;
};

// Every entry, sorted by code.
std::span<const Entry> entries();
bool is_known(std::string_view code);

// The sentence of the code in the language, filled with its parameters. An unknown
// code comes back as itself, so a missing sentence shows up instead of vanishing.
std::string render(const Message& message, Language language);

// The sentence with each "{name}" replaced by that parameter's value; a placeholder
// without a parameter stays as written.
std::string fill(std::string_view sentence, const std::vector<Param>& params);

// The names between braces in a sentence, in order of appearance.
std::vector<std::string_view> placeholders(std::string_view sentence);

}  // namespace quillora::messages
