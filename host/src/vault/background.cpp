/*
 * Runs a job on a detached thread and posts its reply text back as a main-thread task.
 */
#include "vault/background.hpp"

#include <thread>

#include "bridge/protocol.hpp"

namespace quillora::host {

void reply_from_background(const PostToMainThread& post, std::function<std::string()> work, Reply reply) {
  std::thread([post, work = std::move(work), reply = std::move(reply)]() mutable {
    std::string text;
    try {
      // An exception leaving a thread would end the process, so failures become reply text.
      text = work();
    } catch (const std::exception&) {
      text = failure_reply("Lệnh gặp lỗi không mong muốn.");
    }
    post([reply = std::move(reply), text = std::move(text)]() mutable { reply(std::move(text)); });
  }).detach();
}

}  // namespace quillora::host
