#pragma once

#include <memory>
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
  BridgeSession(const BridgeSession&) = delete;
  BridgeSession& operator=(const BridgeSession&) = delete;

  // A new page load begins: a new key, so the old page's calls are refused, and
  // its close listener is dropped. Returns the bridge script for the new page.
  std::string start_page_load();

  // One message from the page, answered through `reply` (now or later).
  void receive(std::string_view message, std::shared_ptr<OwedReply> reply);

  // True while the current page has a close listener registered.
  bool has_close_listener() const { return close_listener_ != nullptr; }
  // Hands a close request to the page's listener.
  void deliver_close_request();

  const std::string& load_key() const { return key_; }

 private:
  const CommandDispatcher& dispatcher_;
  BridgeWindow& window_;
  std::string key_;
  std::shared_ptr<OwedReply> close_listener_;
};

// The bridge script with `load_key` written in.
std::string bridge_script(std::string_view load_key);

}  // namespace quillora::host
