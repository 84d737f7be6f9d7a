#include "main_loop_post.hpp"

#include <glib.h>

#include "glib_handles.hpp"

namespace quillora::host {

void post_to_main_loop(std::function<void()> task) {
  using Task = std::function<void()>;
  // An idle source, never a direct call, so the reply always comes from the loop.
  glib_handle<GSource, g_source_unref> source(g_idle_source_new());
  g_source_set_priority(source.get(), G_PRIORITY_DEFAULT);
  g_source_set_callback(
      source.get(),
      [](gpointer data) -> gboolean {
        (*static_cast<Task*>(data))();
        return G_SOURCE_REMOVE;
      },
      new Task(std::move(task)), [](gpointer data) { delete static_cast<Task*>(data); });
  g_source_attach(source.get(), g_main_context_default());
}

}  // namespace quillora::host
