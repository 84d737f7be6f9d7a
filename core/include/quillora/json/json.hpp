#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A JSON reader with JSON.parse's rules (strict grammar, "\uD800" kept as an unpaired
// surrogate, the last of duplicate keys wins) and a writer of JSON text. Values live
// in one flat arena, so neither parsing nor destruction recurses: 50,000 nested
// brackets cost no stack.
namespace quillora::json {

enum class Kind : std::uint8_t { kNull, kFalse, kTrue, kNumber, kString, kArray, kObject };

class Document;

// A handle to a value inside a Document; cheap to copy, valid while the Document lives.
class Value {
 public:
  Value() = default;
  Kind kind() const;
  bool is_string() const { return doc_ && kind() == Kind::kString; }
  bool is_array() const { return doc_ && kind() == Kind::kArray; }
  bool is_object() const { return doc_ && kind() == Kind::kObject; }
  bool is_number() const { return doc_ && kind() == Kind::kNumber; }
  bool is_null() const { return doc_ && kind() == Kind::kNull; }
  bool exists() const { return doc_ != nullptr; }
  // JavaScript truthiness: false, 0, "" and null are falsy; a missing value too.
  bool truthy() const;
  double number() const;
  std::u16string_view string() const;
  // The value's own text in the parsed source (JSON that parses to an equal value).
  std::u16string_view source() const;
  std::size_t size() const;  // elements of an array, members of an object
  Value element(std::size_t index) const;
  // The member's value (the last one when a key repeats); missing on a non-object.
  Value member(std::u16string_view key) const;
  // The index-th member of an object, in source order (duplicates included).
  std::u16string_view key_at(std::size_t index) const;
  Value value_at(std::size_t index) const;

 private:
  friend class Document;
  Value(const Document* doc, std::uint32_t index) : doc_(doc), index_(index) {}
  const Document* doc_ = nullptr;
  std::uint32_t index_ = 0;
};

class Document {
 public:
  // Parses the whole text; nullopt when it is not one JSON value with only white
  // space around it. Never throws except std::bad_alloc.
  static std::optional<Document> parse(std::u16string_view text);
  Value root() const { return Value(this, 0); }

  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;
  Document(Document&&) = default;
  Document& operator=(Document&&) = default;

 private:
  Document() = default;
  friend class Value;
  friend class Parser;
  struct Node {
    Kind kind = Kind::kNull;
    double number = 0;
    std::uint32_t source_begin = 0, source_end = 0;
    std::uint32_t string_index = 0;    // strings: index into strings_
    std::uint32_t children_begin = 0;  // arrays and objects: range in children_
    std::uint32_t children_count = 0;
  };
  std::u16string source_;
  std::vector<Node> nodes_;
  std::vector<std::u16string> strings_;
  std::vector<std::uint32_t> children_;  // objects: key string index, value node index pairs
};

// Appends text as a JSON string literal (quotes included). Unpaired surrogates are
// written as \u escapes, so the result is well-formed UTF-16 that JSON.parse turns
// back into the same code units.
void append_string(std::u16string& out, std::u16string_view text);

// JavaScript's Number.prototype.toString for a finite double ("1", "2.5", "1e+21").
std::u16string number_to_string(double value);

}  // namespace quillora::json
