#pragma once

#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "quillora/json/json.hpp"
#include "quillora/text/utf.hpp"

// Tests write UTF-8 literals and compare UTF-8, so failures print readably.
namespace quillora::testing_support {

inline std::u16string U(std::string_view utf8) { return text::utf8_to_utf16(utf8); }
inline std::string S(std::u16string_view utf16) { return text::utf16_to_utf8(utf16); }

// A table of cases shared with the WebAssembly build's tests; one that does not parse
// stops the run, since every case would fail the same way.
inline json::Document read_table(const char* path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream buffer;
  buffer << file.rdbuf();
  auto parsed = json::Document::parse(U(buffer.str()));
  if (!parsed) std::abort();
  return std::move(*parsed);
}

// A parameterised case's name: its index, then the ASCII letters and digits of its label
// with every other run as one "_" (GoogleTest allows no more), so that a failing case
// says which one it is.
inline std::string case_name(std::size_t index, std::string_view label) {
  std::string name = std::to_string(index);
  bool gap = true;
  for (const char c : label) {
    const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    if (kept) {
      if (gap) name += '_';
      name += c;
    }
    gap = !kept;
    if (name.size() >= 48) break;
  }
  return name;
}

inline std::string label_of(const char* text) { return text; }
inline std::string label_of(const std::string& text) { return text; }
template <typename Number, typename = std::enable_if_t<std::is_arithmetic_v<Number>>>
std::string label_of(Number value) {
  return std::to_string(value);
}

// The name generator of INSTANTIATE_TEST_SUITE_P: the case named by one of its fields
// (NamedBy<&Case::input>), or by the parameter itself (NamedBy<>).
template <auto Field = nullptr>
struct NamedBy {
  template <typename Info>
  std::string operator()(const Info& param_info) const {
    if constexpr (std::is_same_v<decltype(Field), std::nullptr_t>) {
      return case_name(param_info.index, label_of(param_info.param));
    } else {
      return case_name(param_info.index, label_of(param_info.param.*Field));
    }
  }
};

}  // namespace quillora::testing_support
