# One set of warnings for the project's own C++ (engine and host), errors all.
# Link `quillora_warnings` into every target; third-party headers come in as
# SYSTEM includes and stay quiet.
if(NOT TARGET quillora_warnings)
  add_library(quillora_warnings INTERFACE)
  target_compile_options(quillora_warnings INTERFACE -Wall -Wextra -Wconversion -Wshadow -Werror)
endif()
