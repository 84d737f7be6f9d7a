/*
 * Fetches a picture over HTTPS for the page and returns its type and its bytes in base64. The
 * command handler checks the caller, the address and the number of fetches under way, then leaves
 * the transfer to a background task. fetch_image handles redirects in its own loop, putting each
 * new address through check_image_address before requesting it. All hops share one curl handle,
 * one capped buffer and one deadline.
 */
#include "images/image_fetch.hpp"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "app/diagnostics.hpp"
#include "app/origin_check.hpp"
#include "bridge/protocol.hpp"
#include "relay/https_transfer.hpp"
#include "relay/relay_request.hpp"

namespace quillora::host {

namespace {

using curl_ptr = std::unique_ptr<CURL, decltype(&curl_easy_cleanup)>;
using url_ptr = std::unique_ptr<CURLU, decltype(&curl_url_cleanup)>;
using header_list = std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)>;

// libcurl allocates the text, so it is copied and then released with curl_free. A missing part and
// an empty one both come back as "".
std::string url_part(CURLU* url, CURLUPart part) {
  char* text = nullptr;
  if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
  std::string value(text);
  curl_free(text);
  return value;
}

// The address's host alone: its path and query may carry a token.
std::string host_of(std::string_view address) {
  url_ptr url(curl_url(), curl_url_cleanup);
  // A string_view need not end in NUL, so the address is copied into a string for the C interface.
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) return "?";
  return url_part(url.get(), CURLUPART_HOST);
}

// Division rounds down, so only a limit of whole mebibytes is shown exactly.
std::string mebibytes(std::size_t bytes) { return std::to_string(bytes / (1024 * 1024)) + " MiB"; }

std::string base64(std::string_view bytes) {
  static constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string text;
  // Each started group of three bytes takes four characters: 4 bytes give 2 groups, so 8
  // characters.
  text.reserve((bytes.size() + 2) / 3 * 4);
  for (std::size_t at = 0; at < bytes.size(); at += 3) {
    const std::size_t left = bytes.size() - at;
    // The cast to unsigned char keeps a byte such as 0xFF from being sign-extended over the whole
    // group. For the single byte "M" (0x4D) the group is 0x4D0000, its first two digits are 19 and
    // 16, and the result is "TQ==".
    std::uint32_t group = std::uint32_t(static_cast<unsigned char>(bytes[at])) << 16;
    if (left > 1) group |= std::uint32_t(static_cast<unsigned char>(bytes[at + 1])) << 8;
    if (left > 2) group |= static_cast<unsigned char>(bytes[at + 2]);
    text += kDigits[(group >> 18) & 63];
    text += kDigits[(group >> 12) & 63];
    text += left > 1 ? kDigits[(group >> 6) & 63] : '=';
    text += left > 2 ? kDigits[group & 63] : '=';
  }
  return text;
}

}  // namespace

std::optional<Message> check_image_address(std::string_view address) {
  const Message refused = message(codes::image::kRefusedAddress);
  // libcurl would mend some of these quietly; the page must send the address as it is meant.
  const auto plain = [](unsigned char c) { return c > ' ' && c < 0x7F; };
  if (address.size() > 8192 || !std::all_of(address.begin(), address.end(), plain)) return refused;
  // libcurl reads "https:///x" as the host x; the page's address names its host.
  if (address.size() <= 8 || address[8] == '/') return refused;
  url_ptr url(curl_url(), curl_url_cleanup);
  if (!url || curl_url_set(url.get(), CURLUPART_URL, std::string(address).c_str(), 0) != CURLUE_OK) return refused;
  if (url_part(url.get(), CURLUPART_SCHEME) != "https" || url_part(url.get(), CURLUPART_HOST).empty()) return refused;
  char* ignored = nullptr;
  for (const CURLUPart part : {CURLUPART_USER, CURLUPART_PASSWORD, CURLUPART_OPTIONS}) {
    // url_part cannot be used here: it returns "" both for no user and for an empty one, while the
    // result code tells whether the part is present.
    if (curl_url_get(url.get(), part, &ignored, 0) == CURLUE_OK) {
      curl_free(ignored);
      return refused;
    }
  }
  return std::nullopt;
}

std::string_view image_type_of(std::string_view bytes) {
  if (bytes.starts_with("\x89PNG\r\n\x1a\n")) return "image/png";
  if (bytes.starts_with("\xFF\xD8\xFF")) return "image/jpeg";
  if (bytes.starts_with("GIF87a") || bytes.starts_with("GIF89a")) return "image/gif";
  // Bytes 4 to 7 of a RIFF file hold its size and are skipped. Other formats use the same
  // container, so "WEBP" at offset 8 is needed as well.
  if (bytes.size() >= 12 && bytes.starts_with("RIFF") && bytes.substr(8, 4) == "WEBP") return "image/webp";
  return {};
}

std::variant<FetchedImage, Message> fetch_image(const ImageFetchSettings& settings, const std::string& url,
                                                std::stop_token stop) {
  if (auto refused = check_image_address(url)) return *refused;
  initialise_relay_transport();
  std::string address = url;
  // Captures `address` by reference, so after a redirect the message names the host of the current
  // hop.
  const auto connection = [&address] { return message(codes::image::kConnection, {{"host", host_of(address)}}); };
  curl_ptr handle(curl_easy_init(), curl_easy_cleanup);
  // libcurl keeps a pointer to this list rather than a copy, so it must live until the last
  // transfer is done.
  header_list headers(curl_slist_append(nullptr, "Accept: image/png,image/jpeg,image/gif,image/webp"),
                      curl_slist_free_all);
  if (!handle || !headers) return connection();
  CURL* easy = handle.get();
  CappedBody received(kMaxImageBytes);
  const bool configured = set_https_options(easy, headers.get(), received, stop, settings.ca_file);
  if (!configured) {
    log_failure("image", "cannot configure the request", host_of(address));
    return connection();
  }

  // One time limit for the first request and every redirect after it.
  const auto deadline = std::chrono::steady_clock::now() + settings.timeout;
  for (int hop = 0;; ++hop) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    // Each hop gets only what is left: with 10 s in total and 4 s spent, the next may take 6 s.
    // Zero must be caught here, because libcurl reads a timeout of 0 as no limit.
    if (left.count() <= 0 || curl_easy_setopt(easy, CURLOPT_URL, address.c_str()) != CURLE_OK ||
        curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(left.count())) != CURLE_OK) {
      log_failure("image", "out of time", host_of(address));
      return connection();
    }
    // Without this reset, the body of a redirect would end up in front of the picture's bytes.
    received.bytes.clear();
    received.too_large = false;
    const CURLcode result = curl_easy_perform(easy);
    // Tested before the general error, so an oversized picture is reported as too large even if
    // the transfer also ended with an error.
    if (received.too_large || result == CURLE_FILESIZE_EXCEEDED) {
      return message(codes::image::kTooLarge, {{"limit", mebibytes(kMaxImageBytes)}});
    }
    if (result != CURLE_OK) {
      // A requested stop is no fault of the connection, so it is not logged.
      if (!stop.stop_requested()) log_failure("image", curl_easy_strerror(result), host_of(address));
      return connection();
    }
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    char* next = nullptr;
    // A 3xx answer without a redirect address, such as 304, falls through and is reported by its
    // status.
    if (status >= 300 && status < 400 && curl_easy_getinfo(easy, CURLINFO_REDIRECT_URL, &next) == CURLE_OK && next) {
      // Hop 0 is the first request, so the limit counts redirects followed: a limit of 2 would
      // allow three requests.
      if (hop >= kMaxImageRedirects) return message(codes::image::kTooManyRedirects);
      if (auto refused = check_image_address(next)) return *refused;
      // `next` belongs to the curl handle, so it is copied before the handle is used again.
      address = next;
      continue;
    }
    const Param host{"host", host_of(address)};
    if (status < 200 || status >= 300)
      return message(codes::image::kStatus, {host, {"status", std::to_string(status)}});
    char* declared = nullptr;
    curl_easy_getinfo(easy, CURLINFO_CONTENT_TYPE, &declared);
    // A missing header gives a null pointer; the empty string then fails the "image/" test below.
    std::string declared_type = declared ? declared : "";
    std::transform(declared_type.begin(), declared_type.end(), declared_type.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    // The header alone proves nothing: the bytes must be one of the pictures Word takes.
    const std::string_view type = image_type_of(received.bytes);
    // Both tests must pass, but they need not agree: PNG bytes declared as "image/jpeg" are
    // returned as "image/png".
    if (!declared_type.starts_with("image/") || type.empty()) return message(codes::image::kNotImage, {host});
    return FetchedImage{std::string(type), std::move(received.bytes)};
  }
}

void register_image_command(CommandDispatcher& dispatcher, ImageFetchSettings settings, Background background) {
  initialise_relay_transport();
  // Created once at registration, outside the handler, so the limit applies across calls.
  const InFlightLimit in_flight(kMaxImageFetchesInFlight);
  dispatcher.set_handler("fetch_image", [settings = std::move(settings), background, in_flight](
                                            const Caller& caller, const nlohmann::json& args, Reply reply) {
    if (auto refused = check_origin(caller)) return reply(failure_reply(*refused));
    // The dispatcher has already checked that `url` is present and a string, so neither at() nor
    // get_ref throws here.
    const auto& url = args.at("url").get_ref<const std::string&>();
    if (auto refused = check_image_address(url)) return reply(failure_reply(*refused));
    auto slot = in_flight.take();
    if (!slot) return reply(failure_reply(message(codes::image::kTooManyInFlight)));
    reply_from_background(
        background,
        [settings, url, cancelled = caller.cancelled, slot = std::move(slot)](std::stop_token stop) mutable {
          const EitherStop either(stop, cancelled);
          auto outcome = fetch_image(settings, url, either.token());
          // The slot is given back once the transfer ends, so another fetch can start while this
          // picture is being encoded.
          slot.reset();
          // Checked before the outcome, since a stopped transfer would otherwise look like a
          // connection failure, and a picture nobody wants need not be encoded.
          if (cancelled.stop_requested()) return failure_reply(message(codes::bridge::kCancelled));
          if (auto* failed = std::get_if<Message>(&outcome)) return failure_reply(*failed);
          auto& image = std::get<FetchedImage>(outcome);
          nlohmann::ordered_json value = nlohmann::ordered_json::object();
          value["contentType"] = image.content_type;
          value["base64"] = base64(image.bytes);
          return ordered_success_reply(std::move(value));
        },
        std::move(reply));
  });
}

}  // namespace quillora::host
