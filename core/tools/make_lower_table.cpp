// Generates core/src/text/lower_table.inc, the Unicode default lower-case mapping
// (full mappings, as JavaScript's toLowerCase applies them) and the Cased and
// Case_Ignorable sets that the Final_Sigma condition needs.
//
//   make_lower_table UNICODE_DIR > core/src/text/lower_table.inc
//
// UNICODE_DIR holds UnicodeData.txt, SpecialCasing.txt and DerivedCoreProperties.txt;
// the build passes core/data, where one pinned version of them is checked in. The
// generator refuses data it cannot pack rather than writing a wrong table.
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ucd_file.hpp"

namespace {

constexpr std::string_view kGenerator = "make_lower_table";
[[noreturn]] void fail(const std::string& message) { quillora::ucd::fail(kGenerator, message); }
std::ifstream open(const std::string& path) { return quillora::ucd::open(kGenerator, path); }
std::string first_line(const std::string& path) { return quillora::ucd::first_line(kGenerator, path); }
using quillora::ucd::split;

constexpr std::uint32_t kMaxCodePoint = 0x10FFFF;
// Marks a BMP entry whose lower case is longer than one code unit.
constexpr std::int32_t kSpecialMarker = 0x7FFFFFFF;

std::string strip(const std::string& text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const auto last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::vector<std::uint32_t> code_points(const std::string& field) {
  std::vector<std::uint32_t> result;
  std::istringstream stream(field);
  std::string hex;
  while (stream >> hex) result.push_back(static_cast<std::uint32_t>(std::stoul(hex, nullptr, 16)));
  return result;
}

std::u16string encode(const std::vector<std::uint32_t>& cps) {
  std::u16string out;
  for (auto cp : cps) {
    if (cp > kMaxCodePoint) fail("code point out of range");
    if (cp >= 0x10000) {
      cp -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (cp >> 10));
      out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
    } else {
      out += static_cast<char16_t>(cp);
    }
  }
  return out;
}

using Ranges = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

Ranges read_property(const std::string& path, const std::string& name) {
  auto file = open(path);
  std::set<std::uint32_t> points;
  std::string line;
  while (std::getline(file, line)) {
    const auto hash = line.find('#');
    if (hash != std::string::npos) line.resize(hash);
    const auto fields = split(line, ';');
    if (fields.size() < 2 || strip(fields[1]) != name) continue;
    const std::string range = strip(fields[0]);
    const auto dots = range.find("..");
    const auto first = static_cast<std::uint32_t>(std::stoul(range.substr(0, dots), nullptr, 16));
    const auto last =
        dots == std::string::npos ? first : static_cast<std::uint32_t>(std::stoul(range.substr(dots + 2), nullptr, 16));
    for (auto cp = first; cp <= last; ++cp) points.insert(cp);
  }
  if (points.empty()) fail("no code points with property " + name);
  Ranges ranges;
  for (auto cp : points) {
    if (!ranges.empty() && ranges.back().second + 1 == cp) {
      ranges.back().second = cp;
    } else {
      ranges.emplace_back(cp, cp);
    }
  }
  return ranges;
}

void print_ranges(const char* name, const Ranges& ranges) {
  std::printf("inline constexpr CodePointRange %s[] = {\n", name);
  for (const auto& [first, last] : ranges) std::printf("    {0x%04X, 0x%04X},\n", first, last);
  std::printf("};\n\n");
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) fail("usage: make_lower_table UNICODE_DIR");
  const std::string dir = argv[1];

  // Simple mappings from UnicodeData.txt, ranges ("First>"/"Last>") have none.
  std::map<std::uint32_t, std::uint32_t> simple;
  {
    auto file = open(dir + "/UnicodeData.txt");
    std::string line;
    while (std::getline(file, line)) {
      const auto fields = split(line, ';');
      if (fields.size() < 14) continue;
      if (fields[13].empty()) continue;
      simple[static_cast<std::uint32_t>(std::stoul(fields[0], nullptr, 16))] =
          static_cast<std::uint32_t>(std::stoul(fields[13], nullptr, 16));
    }
  }

  // Unconditional full mappings from SpecialCasing.txt; the only language-independent
  // condition for lower case is Final_Sigma on U+03A3, handled in code.
  std::map<std::uint32_t, std::u16string> special;
  {
    auto file = open(dir + "/SpecialCasing.txt");
    std::string line;
    while (std::getline(file, line)) {
      const auto hash = line.find('#');
      if (hash != std::string::npos) line.resize(hash);
      const auto fields = split(line, ';');
      if (fields.size() < 4) continue;
      const auto cp = static_cast<std::uint32_t>(std::stoul(strip(fields[0]), nullptr, 16));
      const std::string condition = fields.size() >= 5 ? strip(fields[4]) : "";
      if (!condition.empty()) {
        // A condition that starts with a language id ("lt", "tr", "az") does not apply
        // to JavaScript's locale-independent toLowerCase.
        const std::string first_token = condition.substr(0, condition.find(' '));
        if (first_token.find_first_not_of("abcdefghijklmnopqrstuvwxyz") == std::string::npos) continue;
        if (condition == "Final_Sigma" && cp == 0x03A3) continue;
        fail("unsupported casing condition " + condition);
      }
      const auto lower = code_points(fields[1]);
      const std::uint32_t simple_lower = simple.count(cp) ? simple[cp] : cp;
      if (lower.size() == 1 && lower[0] == simple_lower) continue;
      special[cp] = encode(lower);
    }
  }
  if (!simple.count(0x03A3) || simple[0x03A3] != 0x03C3) fail("capital sigma lost its mapping");

  // BMP: 256 blocks of 256 deltas, identical blocks shared.
  std::vector<std::array<std::int32_t, 256>> blocks;
  std::array<std::uint8_t, 256> stage1{};
  for (std::uint32_t block = 0; block < 256; ++block) {
    std::array<std::int32_t, 256> deltas{};
    for (std::uint32_t low = 0; low < 256; ++low) {
      const std::uint32_t cp = block * 256 + low;
      if (special.count(cp)) {
        deltas[low] = kSpecialMarker;
      } else if (simple.count(cp)) {
        if (simple[cp] >= 0x10000 || (simple[cp] >= 0xD800 && simple[cp] <= 0xDFFF)) fail("BMP maps outside the BMP");
        deltas[low] = static_cast<std::int32_t>(simple[cp]) - static_cast<std::int32_t>(cp);
      }
    }
    std::size_t index = 0;
    while (index < blocks.size() && blocks[index] != deltas) ++index;
    if (index == blocks.size()) blocks.push_back(deltas);
    if (index > 255) fail("too many distinct blocks");
    stage1[block] = static_cast<std::uint8_t>(index);
  }

  std::printf("// Generated by core/tools/make_lower_table.cpp from UnicodeData.txt, %s and %s.\n",
              first_line(dir + "/SpecialCasing.txt").substr(2).c_str(),
              first_line(dir + "/DerivedCoreProperties.txt").substr(2).c_str());
  std::printf("// Do not edit by hand; regenerate with the lower-table build target.\n");
  std::printf("// clang-format off\n\n");
  std::printf("inline constexpr std::int32_t kSpecialMarker = 0x%X;\n\n", kSpecialMarker);
  std::printf("inline constexpr std::uint8_t kBmpStage1[256] = {");
  for (std::uint32_t i = 0; i < 256; ++i) std::printf("%s%u,", i % 16 == 0 ? "\n    " : " ", stage1[i]);
  std::printf("\n};\n\n");
  std::printf("inline constexpr std::int32_t kBmpDeltas[%zu][256] = {\n", blocks.size());
  for (const auto& block : blocks) {
    std::printf("    {");
    for (std::uint32_t i = 0; i < 256; ++i) std::printf("%s%d,", i % 16 == 0 ? "\n        " : " ", block[i]);
    std::printf("\n    },\n");
  }
  std::printf("};\n\n");

  std::printf("inline constexpr SupplementaryMapping kSupplementary[] = {\n");
  for (const auto& [cp, lower] : simple) {
    if (cp < 0x10000 || cp == lower) continue;
    if (special.count(cp)) fail("supplementary special mapping");
    std::printf("    {0x%05X, 0x%05X},\n", cp, lower);
  }
  std::printf("};\n\n");

  std::printf("inline constexpr SpecialMapping kSpecial[] = {\n");
  for (const auto& [cp, lower] : special) {
    if (cp >= 0x10000 || lower.size() > 3) fail("special mapping that cannot be packed");
    std::printf("    {0x%04X, %zu, {", cp, lower.size());
    for (std::size_t i = 0; i < 3; ++i) std::printf("%s0x%04X", i ? ", " : "", i < lower.size() ? lower[i] : 0);
    std::printf("}},\n");
  }
  std::printf("};\n\n");

  print_ranges("kCased", read_property(dir + "/DerivedCoreProperties.txt", "Cased"));
  print_ranges("kCaseIgnorable", read_property(dir + "/DerivedCoreProperties.txt", "Case_Ignorable"));
  std::printf("// clang-format on\n");
  return 0;
}
