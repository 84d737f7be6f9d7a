/*
 * Appends JSON to one growing string, with a single flag telling whether the next name or value
 * needs a comma before it. One flag is enough without a stack, because closing a container always
 * leaves its parent with something before the next member. Nesting is not checked: callers must
 * pair begin with end and follow each key with one value.
 */
#include "edge/json_writer.hpp"

#include "quillora/json/json.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::edge {

// For {"a":1,"b":2}: none before "a" after the brace, none before 1 after the colon, one before
// "b".
void JsonWriter::before_value() {
  if (comma_) out_ += u',';
  comma_ = true;
}

JsonWriter& JsonWriter::begin_object() {
  before_value();
  out_ += u'{';
  comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_object() {
  out_ += u'}';
  comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::begin_array() {
  before_value();
  out_ += u'[';
  comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::end_array() {
  out_ += u']';
  comma_ = true;
  return *this;
}

JsonWriter& JsonWriter::key(std::u16string_view name) {
  before_value();
  json::append_string(out_, name);
  out_ += u':';
  // The value follows the colon directly; writing it sets the flag again.
  comma_ = false;
  return *this;
}

JsonWriter& JsonWriter::string(std::u16string_view value) {
  before_value();
  json::append_string(out_, value);
  return *this;
}

JsonWriter& JsonWriter::number(double value) {
  before_value();
  out_ += json::number_to_string(value);
  return *this;
}

JsonWriter& JsonWriter::boolean(bool value) {
  before_value();
  out_ += value ? u"true" : u"false";
  return *this;
}

JsonWriter& JsonWriter::null() {
  before_value();
  out_ += u"null";
  return *this;
}

JsonWriter& JsonWriter::raw(std::u16string_view json) {
  before_value();
  out_ += json;
  return *this;
}

JsonWriter& JsonWriter::message(const messages::Message& message) {
  begin_object().key(u"code").string(text::u16(message.code));
  if (!message.params.empty()) {
    key(u"params").begin_object();
    for (const auto& param : message.params) key(text::u16(param.name)).string(text::u16(param.value));
    end_object();
  }
  return end_object();
}

}  // namespace quillora::edge
