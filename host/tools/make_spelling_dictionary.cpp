// Writes the program's own copy of a Hunspell dictionary that also knows the other
// accepted spelling of each word, for the editor's spell checker:
//   make_spelling_dictionary <input .dic> <input .aff> <output directory>
// The output directory receives both files under the input's names.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include "spell/dictionary_spellings.hpp"

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  std::ostringstream buffer;
  buffer << in.rdbuf();
  return buffer.str();
}

void write_file(const fs::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: make_spelling_dictionary <input .dic> <input .aff> <output directory>\n";
    return 2;
  }
  try {
    const fs::path dic = argv[1];
    const fs::path aff = argv[2];
    const fs::path out = argv[3];
    fs::create_directories(out);
    write_file(out / dic.filename(), quillora::host::spell::with_other_spellings(read_file(dic)));
    write_file(out / aff.filename(), read_file(aff));
  } catch (const std::exception& error) {
    std::cerr << "make_spelling_dictionary: " << error.what() << "\n";
    return 1;
  }
  return 0;
}
