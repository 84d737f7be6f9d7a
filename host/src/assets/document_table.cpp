/*
 * Looks up the page's embedded files by path, names their media types and restores their original
 * bytes. Lookup returns a pointer into the caller's table, and decompression takes such an entry
 * and checks the result against its recorded size.
 */
#include "assets/document_table.hpp"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <utility>

namespace quillora::host {

std::string_view media_type_for(std::string_view path) {
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 14> kTypes{{
      {".html", "text/html"},
      {".js", "text/javascript"},
      {".mjs", "text/javascript"},
      {".css", "text/css"},
      {".json", "application/json"},
      {".wasm", "application/wasm"},
      {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},
      {".png", "image/png"},
      {".svg", "image/svg+xml"},
      {".ico", "image/x-icon"},
      {".woff2", "font/woff2"},
      {".txt", "text/plain"},
      {".webp", "image/webp"},
  }};
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a folder: "/v1.2/readme" has no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) {
    return "application/octet-stream";
  }
  const auto extension = path.substr(dot);
  // The comparison is case-sensitive, so ".PNG" falls through to the default type.
  for (const auto& [known, type] : kTypes) {
    if (extension == known) return type;
  }
  return "application/octet-stream";
}

const EmbeddedDocument* find_document(std::span<const EmbeddedDocument> table, std::string_view path) {
  if (path == "/") path = "/index.html";
  // Binary search, so the table must be sorted by path in byte order; an unsorted one would make
  // existing documents seem absent. lower_bound gives the first path not less than the key, which
  // may be a different one, hence the equality check after it.
  const auto found =
      std::lower_bound(table.begin(), table.end(), path,
                       [](const EmbeddedDocument& document, std::string_view key) { return document.path < key; });
  if (found == table.end() || found->path != path) return nullptr;
  return &*found;
}

std::optional<std::string> decompress(const EmbeddedDocument& document) {
  std::string out(document.size, '\0');
  // Goes in as the room available and comes out as the bytes written. Data that needs more room
  // than recorded fails to decode, and data that yields less is caught by the size comparison.
  std::size_t decoded_size = out.size();
  const auto result = BrotliDecoderDecompress(document.compressed_size, document.compressed, &decoded_size,
                                              reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded_size != document.size) return std::nullopt;
  return out;
}

}  // namespace quillora::host
