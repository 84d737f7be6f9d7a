/*
 * Parses JSON text into a flat Document, reads it through light Value handles, and writes strings
 * and numbers back as text. Document::parse copies the source and runs Parser over the copy, which
 * fills nodes_, strings_ and children_. A container's children take one contiguous stretch of
 * children_, with key and value alternating in objects. A Value is a document pointer and a node
 * index, so the document must outlive it and the views it returns. append_string and
 * number_to_string work without a document.
 */
#include "quillora/json/json.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>

#include "quillora/text/decimal.hpp"
#include "quillora/text/utf.hpp"

namespace quillora::json {

// Nesting is held in an explicit stack of frames and not in recursion, so deeply nested input
// doesn't use up the call stack. The constructor takes a view of doc.source_, which must therefore
// be filled beforehand and stay unchanged while parsing.
class Parser {
 public:
  explicit Parser(Document& doc) : doc_(doc), text_(doc.source_) {}

  // Alternates between two states: with expect_value set it reads a value, preceded by its key
  // inside an object; otherwise it reads a comma, a closing bracket or the end. A comma always
  // demands another value, so "[1,]" fails in scalar(). The root becomes node 0, because a
  // container is added before its children. On false the document is left half filled and parse()
  // drops it.
  bool run() {
    skip_space();
    // Frames of open arrays and objects; children are collected on one stack and
    // moved into the document when their container closes.
    struct Frame {
      std::uint32_t node;
      std::size_t stack_begin;
      bool object;
    };
    std::vector<Frame> frames;
    std::vector<std::uint32_t> pending;
    bool expect_value = true;
    while (true) {
      if (expect_value) {
        if (!frames.empty() && frames.back().object) {
          // A key, then a colon.
          if (!at(u'"')) return false;
          std::u16string key;
          if (!read_string(key)) return false;
          // Keys are pushed as indices into strings_, values as indices into nodes_. member,
          // key_at and value_at depend on this alternation.
          pending.push_back(static_cast<std::uint32_t>(doc_.strings_.size()));
          doc_.strings_.push_back(std::move(key));
          skip_space();
          if (!at(u':')) return false;
          ++pos_;
          skip_space();
        }
        if (at(u'[') || at(u'{')) {
          const bool object = at(u'{');
          const std::uint32_t node = add(object ? Kind::kObject : Kind::kArray);
          if (!frames.empty()) pending.push_back(node);
          // The container's own index goes on the stack before stack_begin is taken, so it belongs
          // to the parent and its children start just above it.
          frames.push_back({node, pending.size(), object});
          ++pos_;
          skip_space();
          if (at(object ? u'}' : u']')) {
            ++pos_;
            // An empty container closes at once. This is the one place where a closing bracket is
            // accepted without a value before it; otherwise expect_value stays true for the first
            // child.
            close(frames, pending);
            expect_value = false;
          }
          continue;
        }
        const std::uint32_t node = scalar();
        if (node == UINT32_MAX) return false;
        if (!frames.empty()) pending.push_back(node);
        expect_value = false;
        continue;
      }
      skip_space();
      // With no container open the root is complete, so only white space may have followed it: "1
      // " passes and "1 2" fails.
      if (frames.empty()) return pos_ == text_.size();
      const bool object = frames.back().object;
      if (at(u',')) {
        ++pos_;
        skip_space();
        expect_value = true;
        continue;
      }
      if (at(object ? u'}' : u']')) {
        ++pos_;
        close(frames, pending);
        continue;
      }
      return false;
    }
  }

 private:
  // Moves the top frame's entries from pending into children_. Inner containers close before outer
  // ones, which keeps each container's stretch contiguous. For {"a":1,"b":2} four entries are
  // moved and children_count is 2. The caller must have stepped past the closing bracket, since
  // source_end is taken from pos_.
  template <typename Frames>
  void close(Frames& frames, std::vector<std::uint32_t>& pending) {
    const auto frame = frames.back();
    frames.pop_back();
    auto& node = doc_.nodes_[frame.node];
    node.children_begin = static_cast<std::uint32_t>(doc_.children_.size());
    const std::size_t count = pending.size() - frame.stack_begin;
    node.children_count = static_cast<std::uint32_t>(frame.object ? count / 2 : count);
    doc_.children_.insert(doc_.children_.end(), pending.begin() + static_cast<std::ptrdiff_t>(frame.stack_begin),
                          pending.end());
    pending.resize(frame.stack_begin);
    node.source_end = static_cast<std::uint32_t>(pos_);
  }

  bool at(char16_t c) const { return pos_ < text_.size() && text_[pos_] == c; }

  void skip_space() {
    while (pos_ < text_.size() &&
           (text_[pos_] == u' ' || text_[pos_] == u'\t' || text_[pos_] == u'\n' || text_[pos_] == u'\r')) {
      ++pos_;
    }
  }

  // The node starts with an empty source range at pos_, and its source_end is set once the value
  // has been read. An index is returned because a reference could dangle when nodes_ grows.
  std::uint32_t add(Kind kind) {
    Document::Node node;
    node.kind = kind;
    node.source_begin = static_cast<std::uint32_t>(pos_);
    node.source_end = static_cast<std::uint32_t>(pos_);
    doc_.nodes_.push_back(node);
    return static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
  }

  // Returns the index of the new node, or UINT32_MAX on failure. Each node takes at least one unit
  // of text, so the size limit in parse() keeps real indices below that mark.
  std::uint32_t scalar() {
    const std::size_t start = pos_;
    auto literal = [&](std::u16string_view word, Kind kind) -> std::uint32_t {
      // Near the end of the text substr gives a shorter piece, which compares unequal, so "nul"
      // fails without reading past the end.
      if (text_.substr(pos_, word.size()) != word) return UINT32_MAX;
      const std::uint32_t node = add(kind);
      pos_ += word.size();
      doc_.nodes_[node].source_end = static_cast<std::uint32_t>(pos_);
      return node;
    };
    if (at(u'n')) return literal(u"null", Kind::kNull);
    if (at(u't')) return literal(u"true", Kind::kTrue);
    if (at(u'f')) return literal(u"false", Kind::kFalse);
    if (at(u'"')) {
      const std::uint32_t node = add(Kind::kString);
      std::u16string value;
      if (!read_string(value)) return UINT32_MAX;
      doc_.nodes_[node].string_index = static_cast<std::uint32_t>(doc_.strings_.size());
      doc_.strings_.push_back(std::move(value));
      doc_.nodes_[node].source_end = static_cast<std::uint32_t>(pos_);
      return node;
    }
    // -?(0|[1-9]\d*)(\.\d+)?([eE][+-]?\d+)?
    auto digits = [&] {
      const std::size_t from = pos_;
      while (pos_ < text_.size() && text_[pos_] >= u'0' && text_[pos_] <= u'9') ++pos_;
      return pos_ - from;
    };
    if (at(u'-')) ++pos_;
    // A leading zero stands alone: in "012" the number ends after "0", and run() then fails on the
    // "1".
    if (at(u'0')) {
      ++pos_;
    } else if (digits() == 0) {
      return UINT32_MAX;
    }
    if (at(u'.')) {
      ++pos_;
      if (digits() == 0) return UINT32_MAX;
    }
    if (at(u'e') || at(u'E')) {
      ++pos_;
      if (at(u'+') || at(u'-')) ++pos_;
      if (digits() == 0) return UINT32_MAX;
    }
    // The grammar above admits just ASCII characters, so narrowing loses nothing, and strtod needs
    // a terminated char string. A number too large for a double, such as 1e999, becomes infinity
    // and isn't refused.
    std::string ascii;
    ascii.reserve(pos_ - start);
    for (std::size_t i = start; i < pos_; ++i) ascii += static_cast<char>(text_[i]);
    Document::Node node;
    node.kind = Kind::kNumber;
    node.number = std::strtod(ascii.c_str(), nullptr);
    node.source_begin = static_cast<std::uint32_t>(start);
    node.source_end = static_cast<std::uint32_t>(pos_);
    doc_.nodes_.push_back(node);
    return static_cast<std::uint32_t>(doc_.nodes_.size() - 1);
  }

  static int hex_value(char16_t c) {
    if (c >= u'0' && c <= u'9') return c - u'0';
    if (c >= u'a' && c <= u'f') return c - u'a' + 10;
    if (c >= u'A' && c <= u'F') return c - u'A' + 10;
    return -1;
  }

  // Expects pos_ on the opening quote and leaves it after the closing one. Raw characters below
  // 0x20, unknown escapes and a missing closing quote fail.
  bool read_string(std::u16string& out) {
    ++pos_;  // opening quote
    while (pos_ < text_.size()) {
      const char16_t c = text_[pos_++];
      if (c == u'"') return true;
      if (c < 0x20) return false;
      if (c != u'\\') {
        out += c;
        continue;
      }
      if (pos_ >= text_.size()) return false;
      const char16_t escape = text_[pos_++];
      switch (escape) {
        case u'"': out += u'"'; break;
        case u'\\': out += u'\\'; break;
        case u'/': out += u'/'; break;
        case u'b': out += u'\b'; break;
        case u'f': out += u'\f'; break;
        case u'n': out += u'\n'; break;
        case u'r': out += u'\r'; break;
        case u't': out += u'\t'; break;
        case u'u': {
          if (pos_ + 4 > text_.size()) return false;
          int value = 0;
          for (int k = 0; k < 4; ++k) {
            const int digit = hex_value(text_[pos_++]);
            if (digit < 0) return false;
            value = value * 16 + digit;
          }
          // One escape gives one UTF-16 unit, so a character outside the basic plane comes from
          // two escapes in a row and a lone surrogate is kept. For 0041 the value goes 0, 0, 4, 4
          // * 16 + 1 = 65, which is 'A'.
          out += static_cast<char16_t>(value);
          break;
        }
        default: return false;
      }
    }
    return false;
  }

  Document& doc_;
  std::u16string_view text_;
  std::size_t pos_ = 0;
};

std::optional<Document> Document::parse(std::u16string_view text) {
  // Offsets and indices are stored in 32 bits, so longer text is refused before anything is
  // copied.
  if (text.size() >= UINT32_MAX / 2) return std::nullopt;
  Document doc;
  doc.source_ = std::u16string(text);
  Parser parser(doc);
  if (!parser.run()) return std::nullopt;
  return doc;
}

// Reads through doc_, so it needs a value that belongs to a document; truthy() tests doc_ before
// calling it.
Kind Value::kind() const { return doc_->nodes_[index_].kind; }

// Follows JavaScript: null, false, 0, NaN and "" are false, while empty arrays and objects are
// true. A value without a document is false too.
bool Value::truthy() const {
  if (!doc_) return false;
  switch (kind()) {
    case Kind::kNull:
    case Kind::kFalse: return false;
    case Kind::kNumber: return number() != 0 && !std::isnan(number());
    case Kind::kString: return !string().empty();
    default: return true;
  }
}

double Value::number() const { return doc_->nodes_[index_].number; }

std::u16string_view Value::string() const {
  if (!is_string()) return {};
  return doc_->strings_[doc_->nodes_[index_].string_index];
}

// Gives the raw text of the value: for a string that includes the quotes and the escapes as
// written, where string() gives the decoded text.
std::u16string_view Value::source() const {
  const auto& node = doc_->nodes_[index_];
  return std::u16string_view(doc_->source_).substr(node.source_begin, node.source_end - node.source_begin);
}

std::size_t Value::size() const {
  if (!is_array() && !is_object()) return 0;
  return doc_->nodes_[index_].children_count;
}

Value Value::element(std::size_t index) const {
  if (!is_array() || index >= size()) return {};
  return Value(doc_, doc_->children_[doc_->nodes_[index_].children_begin + index]);
}

Value Value::member(std::u16string_view key) const {
  if (!is_object()) return {};
  const auto& node = doc_->nodes_[index_];
  // Searches from the back so that the last of several equal keys wins, as in JSON.parse:
  // {"a":1,"a":2} gives 2. key_at and value_at still show both entries.
  for (std::size_t i = node.children_count; i-- > 0;) {
    const std::uint32_t key_index = doc_->children_[node.children_begin + 2 * i];
    if (doc_->strings_[key_index] == key) return Value(doc_, doc_->children_[node.children_begin + 2 * i + 1]);
  }
  return {};
}

std::u16string_view Value::key_at(std::size_t index) const {
  if (!is_object() || index >= size()) return {};
  return doc_->strings_[doc_->children_[doc_->nodes_[index_].children_begin + 2 * index]];
}

Value Value::value_at(std::size_t index) const {
  if (!is_object() || index >= size()) return {};
  return Value(doc_, doc_->children_[doc_->nodes_[index_].children_begin + 2 * index + 1]);
}

void append_string(std::u16string& out, std::u16string_view text) {
  static constexpr char16_t kHex[] = u"0123456789abcdef";
  auto escape = [&](char16_t c) {
    out += u"\\u";
    // Takes the four hex digits from the top down: 0x001F gives 0, 0, 1, f.
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(c >> shift) & 0xF];
  };
  out += u'"';
  // Runs that need no escape are copied whole.
  std::size_t run = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char16_t c = text[i];
    const bool plain = c >= 0x20 && c != u'"' && c != u'\\' && !text::is_surrogate(c);
    if (plain) continue;
    if (text::is_high_surrogate(c) && i + 1 < text.size() && text::is_low_surrogate(text[i + 1])) {
      ++i;  // a pair: plain
      continue;
    }
    // `run` is the first unit not yet copied. The plain text before this unit has to go out ahead
    // of the escape, and `run` then skips the unit itself.
    out.append(text.substr(run, i - run));
    run = i + 1;
    switch (c) {
      case u'"': out += u"\\\""; break;
      case u'\\': out += u"\\\\"; break;
      case u'\n': out += u"\\n"; break;
      case u'\r': out += u"\\r"; break;
      case u'\t': out += u"\\t"; break;
      default: escape(c);
    }
  }
  out.append(text.substr(run));
  out += u'"';
}

std::u16string number_to_string(double value) {
  if (std::isnan(value)) return u"NaN";
  // Negative zero compares equal to 0 as well, so it loses its sign, as in JavaScript.
  if (value == 0) return u"0";
  if (std::isinf(value)) return value < 0 ? u"-Infinity" : u"Infinity";
  // Whole numbers below 2^53, the usual case (counts, scores), are their digits.
  if (std::fabs(value) < 9007199254740992.0 && value == std::trunc(value)) {
    std::u16string out = value < 0 ? u"-" : u"";
    text::append_decimal(out, static_cast<std::uint64_t>(std::fabs(value)));
    return out;
  }
  // Shortest round-trip digits (std::to_chars for double is missing from Emscripten's
  // libc++), then JavaScript's layout (ECMA-262 Number::toString).
  std::string scientific;
  // Tries one more digit each time until the text reads back as the same double. 0.1 stops at once
  // with "1e-01"; 17 significant digits, reached at precision 16, are enough for any finite
  // double.
  for (int precision = 0; precision <= 17; ++precision) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*e", precision, std::fabs(value));
    scientific = buffer;
    if (std::strtod(buffer, nullptr) == std::fabs(value)) break;
  }
  const auto e = scientific.find('e');
  std::string digits = scientific.substr(0, e);
  digits.erase(std::remove(digits.begin(), digits.end(), '.'), digits.end());
  const int exponent = std::atoi(scientific.c_str() + e + 1);
  const int k = static_cast<int>(digits.size());
  // The value is 0.DIGITS times 10 to the n, so n says where the decimal point falls. 123.5 has
  // digits 1235 and n = 3, giving "123.5"; 0.00015 has digits 15 and n = -3, giving "0." + "000" +
  // "15". 1.5e-7 has n = -6, which falls to the last branch and gives "1.5e-7".
  const int n = exponent + 1;
  std::string out = value < 0 ? "-" : "";
  if (k <= n && n <= 21) {
    out += digits + std::string(static_cast<std::size_t>(n - k), '0');
  } else if (0 < n && n <= 21) {
    out += digits.substr(0, static_cast<std::size_t>(n)) + "." + digits.substr(static_cast<std::size_t>(n));
  } else if (-6 < n && n <= 0) {
    out += "0." + std::string(static_cast<std::size_t>(-n), '0') + digits;
  } else {
    out += digits.substr(0, 1);
    if (k > 1) out += "." + digits.substr(1);
    out += "e";
    out += n - 1 >= 0 ? "+" : "-";
    out += std::to_string(std::abs(n - 1));
  }
  return std::u16string(out.begin(), out.end());
}

}  // namespace quillora::json
