#include "app/diagnostics.hpp"

#include <iostream>
#include <mutex>

namespace quillora::host {

void log_failure(std::string_view area, std::string_view what, std::string_view detail) {
  static std::mutex mutex;  // workers log too; one line never interleaves with another
  std::lock_guard lock(mutex);
  std::cerr << "quillora: " << area << ": " << what;
  if (!detail.empty()) std::cerr << ": " << detail;
  std::cerr << std::endl;
}

}  // namespace quillora::host
