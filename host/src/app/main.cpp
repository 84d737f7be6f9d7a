#include <cstdlib>
#include <cstring>
#include <iostream>
#include <vector>

#include "app/platform.hpp"

int main(int argc, char** argv) {
  quillora::host::StartOptions options;
  std::vector<char*> passed{argv[0]};
  for (int index = 1; index < argc; ++index) {
    if (std::strcmp(argv[index], "--automation") == 0) {
#ifdef QUILLORA_AUTOMATION
      options.automation = true;
      if (const char* authority = std::getenv("QUILLORA_TEST_IMAGE_AUTHORITY")) options.image_authority = authority;
      continue;
#else
      // A WebDriver session reads all the program shows, the vault included:
      // only the test build takes the switch, and a user's start with it fails loudly.
      std::cerr << "quillora: " << quillora::host::automation_refusal() << "\n";
      return 2;
#endif
    }
    passed.push_back(argv[index]);
  }
  passed.push_back(nullptr);
  try {
    return quillora::host::run_desktop_app(static_cast<int>(passed.size() - 1), passed.data(), options);
  } catch (const std::exception& error) {
    std::cerr << "quillora: " << error.what() << "\n";
    return 1;
  }
}
