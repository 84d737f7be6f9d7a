#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace quillora::host {

// One document of the page's build output, Brotli-compressed at build time.
struct EmbeddedDocument {
  std::string_view path;        // absolute, e.g. "/assets/index-abc.js"
  std::string_view media_type;  // derived from the extension at build time
  const unsigned char* compressed;
  std::size_t compressed_size;
  std::size_t size;  // after decompression
};

// The generated table, sorted by path. Defined in the build's documents.cpp.
std::span<const EmbeddedDocument> embedded_documents();

// Media type for a path's extension; "application/octet-stream" when unknown.
std::string_view media_type_for(std::string_view path);

// Exact lookup by request path ("/" stands for "/index.html"). Nothing outside
// the table can be named: there is no file system behind it.
const EmbeddedDocument* find_document(std::span<const EmbeddedDocument> table, std::string_view path);

// The document's original bytes, or nullopt if the stored data is damaged.
std::optional<std::string> decompress(const EmbeddedDocument& document);

}  // namespace quillora::host
