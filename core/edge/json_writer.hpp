#pragma once

#include <string>
#include <string_view>

#include "quillora/messages/catalogue.hpp"

// The one JSON writer of the engine's edges (the WebAssembly bindings, the command-line
// tool): the domain hands over typed structures, and only here do they become the
// page's JSON text. UTF-16, as the bindings pass texts.
namespace quillora::edge {

// Writes one JSON value member by member; the commas are its business.
class JsonWriter {
 public:
  JsonWriter& begin_object();
  JsonWriter& end_object();
  JsonWriter& begin_array();
  JsonWriter& end_array();
  // A member's name; the next call writes its value.
  JsonWriter& key(std::u16string_view name);
  JsonWriter& string(std::u16string_view value);
  // JavaScript's Number.prototype.toString of a finite value.
  JsonWriter& number(double value);
  JsonWriter& boolean(bool value);
  JsonWriter& null();
  // Text that is already JSON (a value the model's answer gave), written as it is.
  JsonWriter& raw(std::u16string_view json);
  // {"code": ..., "params": {name: value, ...}}, without params when there are none.
  JsonWriter& message(const messages::Message& message);

  const std::u16string& text() const { return out_; }
  std::u16string take() { return std::move(out_); }

 private:
  void before_value();
  std::u16string out_;
  bool comma_ = false;
};

}  // namespace quillora::edge
