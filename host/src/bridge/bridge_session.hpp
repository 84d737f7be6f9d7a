#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>

#include "bridge/command_table.hpp"

namespace quillora::host {

// Where a reply to one page message goes (the platform's message reply).
class ReplyChannel {
 public:
  virtual ~ReplyChannel() = default;
  virtual void send(const std::string& text) = 0;
};

// One reply owed to the page, answered at most once, possibly later (the close
// listener). One dropped unanswered is answered with a cancellation, so the
// page's promise never stays pending.
class OwedReply {
 public:
  explicit OwedReply(std::unique_ptr<ReplyChannel> channel) : channel_(std::move(channel)) {}
  ~OwedReply();
  OwedReply(const OwedReply&) = delete;
  OwedReply& operator=(const OwedReply&) = delete;

  void send(const std::string& text);
  bool answered() const { return channel_ == nullptr; }

 private:
  std::unique_ptr<ReplyChannel> channel_;
};

// What the session needs of its window.
class BridgeWindow {
 public:
  virtual ~BridgeWindow() = default;
  // The window's label and the address of the page it shows now.
  virtual Caller caller() const = 0;
  // Closes the window for good, from the event loop, after the current reply has left.
  virtual void destroy_soon() = 0;
};

// The host's end of the command bridge for one view, free of any toolkit: a
// load key of its own for every page load, the page's close listener and the
// calls it makes.
class BridgeSession {
 public:
  BridgeSession(const CommandDispatcher& dispatcher, BridgeWindow& window);
  // The calls still in flight are cancelled: nobody is left to read their replies.
  ~BridgeSession();
  BridgeSession(const BridgeSession&) = delete;
  BridgeSession& operator=(const BridgeSession&) = delete;

  // A new page load begins: a new key, so the old page's calls are refused, its
  // calls in flight are cancelled and its close listener is dropped. Returns
  // the bridge script for the new page.
  std::string start_page_load();

  // One message from the page, answered through `reply` (now or later).
  void receive(std::string_view message, std::shared_ptr<OwedReply> reply);

  // True while the current page has a close listener registered.
  bool has_close_listener() const { return close_listener_ != nullptr; }
  // Hands a close request to the page's listener.
  void deliver_close_request();

  const std::string& load_key() const { return key_; }

 private:
  // The page's numbers for its calls in flight, for the page to cancel them.
  using CallsInFlight = std::map<std::uint64_t, std::stop_source>;

  void invoke(std::string_view name, const nlohmann::json& args, std::optional<std::uint64_t> number,
              std::shared_ptr<OwedReply> reply);
  void cancel_calls_in_flight();

  const CommandDispatcher& dispatcher_;
  BridgeWindow& window_;
  std::string key_;
  std::shared_ptr<OwedReply> close_listener_;
  std::shared_ptr<CallsInFlight> in_flight_ = std::make_shared<CallsInFlight>();
};

// The bridge script with `load_key` written in, for the host's own script
// world; it alone holds the channel to the host.
std::string bridge_script(std::string_view load_key);
// The script that gives the page's world its side of the bridge; no key in it.
std::string_view page_script();

// The script world the bridge script runs in, apart from the page's scripts.
inline constexpr std::string_view kBridgeWorld = "quillora-bridge";

}  // namespace quillora::host
