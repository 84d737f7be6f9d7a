/*
 * Runs a command's work on a worker thread and posts its text, or a failure reply if it throws,
 * back to the main thread.
 */
#include "app/background.hpp"

#include "app/diagnostics.hpp"
#include "bridge/protocol.hpp"

namespace quillora::host {

void reply_from_background(const Background& background, std::function<std::string(std::stop_token)> work,
                           Reply reply) {
  background.workers.submit(
      [post = background.post, work = std::move(work), reply = std::move(reply)](std::stop_token stop) mutable {
        std::string text;
        try {
          text = work(stop);
        } catch (const std::exception&) {
          // The exception's text is not logged: it may quote the command's input.
          log_failure("command", "failed unexpectedly", "");
          text = failure_reply(message(codes::bridge::kUnexpectedFailure));
        }
        // `reply` and `text` are moved out here, which needs the mutable lambda and means the job
        // can run only once.
        post([reply = std::move(reply), text = std::move(text)]() mutable { reply(std::move(text)); });
      });
}

}  // namespace quillora::host
