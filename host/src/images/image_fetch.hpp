#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <variant>

#include "app/background.hpp"
#include "app/host_messages.hpp"
#include "bridge/command_table.hpp"

namespace quillora::host {

namespace codes::image {
inline constexpr std::string_view kRefusedAddress = "image.refusedAddress";
inline constexpr std::string_view kConnection = "image.connection";  // {host}
inline constexpr std::string_view kStatus = "image.status";          // {host}, {status}
inline constexpr std::string_view kNotImage = "image.notImage";      // {host}
inline constexpr std::string_view kTooLarge = "image.tooLarge";      // {limit}
inline constexpr std::string_view kTooManyRedirects = "image.tooManyRedirects";
inline constexpr std::string_view kTooManyInFlight = "image.tooManyInFlight";
}  // namespace codes::image

// The local images' own limit: a picture larger than that is not embedded either.
inline constexpr std::size_t kMaxImageBytes = 10 * 1024 * 1024;
inline constexpr int kMaxImageRedirects = 3;
inline constexpr std::size_t kMaxImageFetchesInFlight = 4;

struct ImageFetchSettings {
  std::string ca_file;  // empty: the system's authorities; otherwise only this bundle (tests)
  std::chrono::milliseconds timeout{std::chrono::seconds(30)};
};

struct FetchedImage {
  std::string content_type;  // read from the bytes: image/png, image/jpeg, image/gif or image/webp
  std::string bytes;
};

// An address the host fetches: https, with a host and without user or password.
std::optional<Message> check_image_address(std::string_view url);

// The MIME type of a PNG, JPEG, GIF or WebP by its first bytes; empty for anything else.
std::string_view image_type_of(std::string_view bytes);

// One GET on a handle of its own: peers verified, no cookies or credentials,
// each redirect checked as the first address (at most three), the answer cut
// beyond 10 MiB while it arrives, one time limit for every hop. Blocks; call it
// off the main thread. Only the address's host is ever logged.
std::variant<FetchedImage, Message> fetch_image(const ImageFetchSettings& settings, const std::string& url,
                                                std::stop_token stop = {});

// fetch_image {url} → {contentType, base64}: on the worker queue, at most four
// in flight, ended when the page cancels the call.
void register_image_command(CommandDispatcher& dispatcher, ImageFetchSettings settings, Background background);

}  // namespace quillora::host
