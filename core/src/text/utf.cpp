#include "quillora/text/utf.hpp"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "quillora/text/search.hpp"

namespace quillora::text {

namespace {

// The WHATWG decoder's slow path for one sequence that is not a well-formed 1-, 2- or
// 3-byte form: bounds of the second byte rule out overlong forms and surrogates, and a
// failed byte ends the maximal subpart, which becomes one U+FFFD. Returns the bytes used.
std::size_t decode_rare(const unsigned char* bytes, std::size_t size, char16_t*& out) {
  const unsigned char lead = bytes[0];
  std::size_t needed = 0;
  unsigned char lower = 0x80, upper = 0xBF;
  char32_t cp = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    needed = 1;
    cp = lead & 0x1Fu;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    needed = 2;
    cp = lead & 0x0Fu;
    if (lead == 0xE0) lower = 0xA0;
    if (lead == 0xED) upper = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    needed = 3;
    cp = lead & 0x07u;
    if (lead == 0xF0) lower = 0x90;
    if (lead == 0xF4) upper = 0x8F;
  } else {
    *out++ = u'\uFFFD';
    return 1;
  }
  std::size_t j = 1;
  for (std::size_t k = 0; k < needed; ++k, ++j) {
    if (j >= size || bytes[j] < lower || bytes[j] > upper) {
      *out++ = u'\uFFFD';
      return j;
    }
    cp = (cp << 6) | (bytes[j] & 0x3Fu);
    lower = 0x80;
    upper = 0xBF;
  }
  if (cp < 0x10000) {
    *out++ = static_cast<char16_t>(cp);
  } else {
    *out++ = high_surrogate_of(cp);
    *out++ = low_surrogate_of(cp);
  }
  return j;
}

// Copies a run of ASCII bytes, eight at a time; returns the bytes copied.
std::size_t copy_ascii(const unsigned char* bytes, std::size_t size, char16_t*& out) {
  std::size_t i = 0;
  for (; i + 8 <= size; i += 8) {
    std::uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word & 0x8080808080808080ull) break;
    for (std::size_t k = 0; k < 8; ++k) out[k] = static_cast<char16_t>(bytes[i + k]);
    out += 8;
  }
  return i;
}

}  // namespace

std::u16string utf8_to_utf16(std::string_view utf8) {
  // Never more units than bytes: written into a buffer of the input's size.
  std::u16string text(utf8.size(), u'\0');
  char16_t* out = text.data();
  const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
  const std::size_t size = utf8.size();
  std::size_t i = 0;
  while (i < size) {
    i += copy_ascii(bytes + i, size - i, out);
    // Then a block's worth of characters one by one: Vietnamese text mixes ASCII with
    // two- and three-byte letters every few bytes.
    const std::size_t stop = std::min(size, i + 16);
    while (i < stop) {
      const unsigned char lead = bytes[i];
      if (lead < 0x80) {
        *out++ = lead;
        ++i;
      } else if (lead >= 0xC2 && lead <= 0xDF && i + 1 < size && (bytes[i + 1] & 0xC0) == 0x80) {
        *out++ = static_cast<char16_t>(((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu));
        i += 2;
      } else if (lead >= 0xE1 && lead <= 0xEF && lead != 0xED && i + 2 < size && (bytes[i + 1] & 0xC0) == 0x80 &&
                 (bytes[i + 2] & 0xC0) == 0x80) {
        *out++ = static_cast<char16_t>(((lead & 0x0Fu) << 12) | ((bytes[i + 1] & 0x3Fu) << 6) | (bytes[i + 2] & 0x3Fu));
        i += 3;
      } else {
        i += decode_rare(bytes + i, size - i, out);
      }
    }
  }
  text.resize(static_cast<std::size_t>(out - text.data()));
  return text;
}

std::string utf16_to_utf8(std::u16string_view utf16) {
  std::string out;
  out.reserve(utf16.size() + utf16.size() / 2);
  const std::size_t size = utf16.size();
  for (std::size_t i = 0; i < size; ++i) {
    char32_t cp = utf16[i];
    if (is_high_surrogate(utf16[i]) && i + 1 < size && is_low_surrogate(utf16[i + 1])) {
      cp = combine_surrogates(utf16[i], utf16[i + 1]);
      ++i;
    } else if (is_surrogate(utf16[i])) {
      cp = 0xFFFD;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp < 0x800) {
      out += static_cast<char>(0xC0 | (cp >> 6));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
      out += static_cast<char>(0xE0 | (cp >> 12));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (cp >> 18));
      out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (cp & 0x3F));
    }
  }
  return out;
}

bool is_well_formed(std::u16string_view text) {
  static constexpr UnitClass kSurrogates[] = {{0xF800, 0xD800}};
  for (std::size_t i = find_in_classes(text, kSurrogates); i != std::u16string_view::npos;
       i = find_in_classes(text, kSurrogates, i + 2)) {
    if (!is_high_surrogate(text[i]) || i + 1 >= text.size() || !is_low_surrogate(text[i + 1])) return false;
  }
  return true;
}

}  // namespace quillora::text
