// The engine's surface for the page. Strings cross as UTF-8; the typed
// wrapper in page/src/engine is the only caller.
#include <emscripten/bind.h>

#include "quillora/markdown/escape.hpp"

namespace {

std::string escape_html(const std::string& text) { return quillora::markdown::escape_html(text); }

}  // namespace

EMSCRIPTEN_BINDINGS(quillora_engine) { emscripten::function("escapeHtml", &escape_html); }
