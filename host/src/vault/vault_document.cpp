/*
 * Converts a vault document between stored bytes, its in-memory form and the page's JSON. Reading
 * checks the raw text, then its keys, then the shape, and drops null sections on the way. Writing
 * goes through a stream buffer that appends to wiping memory, with section order taken from
 * kSecretSections rather than from the JSON object.
 */
#include "vault/vault_document.hpp"

#include <algorithm>
#include <ostream>
#include <set>
#include <streambuf>
#include <vector>

#include "bridge/json_nesting.hpp"

namespace quillora::host {

namespace {

bool is_section(std::string_view key) {
  return std::find(kSecretSections.begin(), kSecretSections.end(), key) != kSecretSections.end();
}

// Lets nlohmann's writer append straight into wiping memory, so no plain
// std::string copy of a secret is ever made.
class SecretSink : public std::streambuf {
 public:
  explicit SecretSink(SecretText& out) : out_(out) {}

 protected:
  // The base buffer has no put area, so single characters arrive here. not_eof turns an eof
  // argument into some other value, because returning eof would signal failure.
  int_type overflow(int_type character) override {
    if (!traits_type::eq_int_type(character, traits_type::eof())) out_.push_back(traits_type::to_char_type(character));
    return traits_type::not_eof(character);
  }
  std::streamsize xsputn(const char* text, std::streamsize count) override {
    out_.append(text, static_cast<std::size_t>(count));
    return count;
  }

 private:
  SecretText& out_;
};

// Writes compact JSON; std::map keeps object keys in ascending byte order.
void write_json(SecretText& out, const nlohmann::json& value) {
  SecretSink sink(out);
  std::ostream stream(&sink);
  // Without this the stream would swallow an exception from the sink, such as a failed allocation,
  // and leave truncated JSON that looks complete.
  stream.exceptions(std::ios::badbit);
  stream << value;  // width 0: compact, UTF-8 kept, invalid UTF-8 throws
}

void write_sections(SecretText& out, const nlohmann::json& data) {
  out += '{';
  bool first = true;
  // Walks the fixed list, not `data`, so the order is stable. A null section is skipped like a
  // missing one: {"gemini":null,"relay":{}} is written as {"relay":{}}.
  for (const auto section : kSecretSections) {
    const auto found = data.find(section);
    if (found == data.end() || found->is_null()) continue;
    // Depends on what was written, not on the index, so skipped leading sections leave no stray
    // comma.
    if (!first) out += ',';
    first = false;
    write_json(out, nlohmann::json(section));
    out += ':';
    write_json(out, *found);
  }
  out += '}';
}

}  // namespace

// Takes `data` by value so the kept sections can be moved out of it. An empty object is valid and
// stays empty.
std::optional<nlohmann::json> normalise_secrets(nlohmann::json data) {
  if (!data.is_object()) return std::nullopt;
  nlohmann::json kept = nlohmann::json::object();
  for (auto& [key, value] : data.items()) {
    // Tested before the null check, so an unknown key is refused even when its value is null.
    if (!is_section(key)) return std::nullopt;
    if (!value.is_null()) kept[key] = std::move(value);
  }
  return kept;
}

Message unknown_section_message() {
  // All but the last section, then the last: each language joins that one with a word of its own.
  std::string sections;
  // With sections A, B and C this builds "A, B" and leaves C for `lastSection`.
  for (std::size_t index = 0; index + 1 < kSecretSections.size(); ++index) {
    if (index > 0) sections += ", ";
    sections += kSecretSections[index];
  }
  return message(codes::vault::kUnknownSection,
                 {{"sections", std::move(sections)}, {"lastSection", std::string(kSecretSections.back())}});
}

std::optional<VaultDocument> parse_vault_document(std::string_view bytes) {
  // As strictly as the bridge reads the page: what fails that was never written by us.
  if (!is_strict_json_text(bytes)) return std::nullopt;
  // nlohmann keeps the last of two equal keys; the callback sees every key.
  std::vector<std::set<std::string>> open_objects;
  bool repeated = false;
  // One key set per open object, pushed and popped with its braces. {"a":{"b":1},"b":2} passes
  // because the two b keys sit in different objects; {"a":1,"a":2} sets `repeated`.
  auto parsed = nlohmann::json::parse(
      bytes.begin(), bytes.end(),
      [&](int, nlohmann::json::parse_event_t event, nlohmann::json& parsed_value) {
        switch (event) {
          case nlohmann::json::parse_event_t::object_start: open_objects.emplace_back(); break;
          case nlohmann::json::parse_event_t::object_end: open_objects.pop_back(); break;
          case nlohmann::json::parse_event_t::key:
            if (!open_objects.back().insert(parsed_value.get<std::string>()).second) repeated = true;
            break;
          default: break;
        }
        // Returning false would drop the value from the result.
        return true;
      },
      /*allow_exceptions=*/false);
  // A syntax error gives a discarded value instead of an exception. Exactly three members,
  // together with the three lookups below, rules out extra keys.
  if (repeated || parsed.is_discarded() || !parsed.is_object() || parsed.size() != 3) return std::nullopt;

  const auto revision = parsed.find("revision");
  const auto data = parsed.find("data");
  const auto mode = parsed.find("mode");
  // Refuses -1 and 1.0, and also integers too large for 64 bits, which the parser turns into
  // floating point.
  if (revision == parsed.end() || !revision->is_number_unsigned()) return std::nullopt;
  if (data == parsed.end() || mode == parsed.end() || !mode->is_string()) return std::nullopt;
  auto sections = normalise_secrets(std::move(*data));
  if (!sections) return std::nullopt;
  return VaultDocument{revision->get<std::uint64_t>(), std::move(*sections), mode->get<std::string>()};
}

SecretBytes serialise_secrets(const nlohmann::json& data) {
  SecretBytes out;
  write_sections(out.text, data);
  return out;
}

// Revision 3 without sections in keychain mode gives {"revision":3,"data":{},"mode":"keychain"}.
SecretBytes serialise_document(const VaultDocument& document) {
  SecretBytes out;
  out.text += "{\"revision\":";
  out.text += std::to_string(document.revision);
  out.text += ",\"data\":";
  write_sections(out.text, document.data);
  out.text += ",\"mode\":";
  write_json(out.text, nlohmann::json(document.mode));
  out.text += '}';
  return out;
}

// ordered_json keeps insertion order, so the assignments below fix the key order the page sees.
nlohmann::ordered_json document_value(const VaultDocument& document) {
  nlohmann::ordered_json data = nlohmann::ordered_json::object();
  for (const auto section : kSecretSections) {
    const auto found = document.data.find(section);
    if (found != document.data.end() && !found->is_null()) data[std::string(section)] = *found;
  }
  nlohmann::ordered_json value = nlohmann::ordered_json::object();
  value["revision"] = document.revision;
  value["data"] = std::move(data);
  value["mode"] = document.mode;
  return value;
}

}  // namespace quillora::host
