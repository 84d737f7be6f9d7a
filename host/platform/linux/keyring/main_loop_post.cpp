#include "main_loop_post.hpp"

#include <glib.h>

namespace quillora::host {

void post_to_main_loop(std::function<void()> task) {
  using Task = std::function<void()>;
  // An idle source, never a direct call, so the reply always comes from the loop.
  GSource* source = g_idle_source_new();
  g_source_set_priority(source, G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source,
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
  g_source_attach(source, g_main_context_default());
  g_source_unref(source);
}

}  // namespace quillora::host
