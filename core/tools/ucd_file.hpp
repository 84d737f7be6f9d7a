#pragma once

// Reading the Unicode Character Database's files, shared by the table generators.
// Each generator names itself in its failure messages through `kGenerator`.
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace quillora::ucd {

[[noreturn]] inline void fail(std::string_view generator, const std::string& message) {
  std::cerr << generator << ": " << message << "\n";
  std::exit(1);
}

inline std::vector<std::string> split(const std::string& line, char separator) {
  std::vector<std::string> fields;
  std::string field;
  std::istringstream stream(line);
  while (std::getline(stream, field, separator)) fields.push_back(field);
  return fields;
}

inline std::ifstream open(std::string_view generator, const std::string& path) {
  std::ifstream file(path);
  if (!file) fail(generator, "cannot read " + path);
  return file;
}

// A file's first line, which names its version ("# UnicodeData-15.0.0.txt").
inline std::string first_line(std::string_view generator, const std::string& path) {
  auto file = open(generator, path);
  std::string line;
  std::getline(file, line);
  return line;
}

}  // namespace quillora::ucd
