#include "secret_service_keychain.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/diagnostics.hpp"
#include "app/identity.hpp"
#include "glib_handles.hpp"

namespace quillora::host {

namespace {

// D-Bus and Secret Service errors name the call and the reason, never the
// item's data, so they may be logged.
void log_keyring(std::string_view what, const GErrorSlot& error) { log_failure("keyring", what, error.message()); }

// A main context of the call's own: libsecret's D-Bus objects attach their
// signals to it, and nothing is dispatched on the GTK loop.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_.get()); }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_.get());
    // Let sources queued by the objects that just went away finish.
    while (g_main_context_pending(context_.get())) g_main_context_iteration(context_.get(), FALSE);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;

 private:
  gmain_context_ptr context_;
};

class Attributes {
 public:
  Attributes() : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_.get(), const_cast<char*>("service"), const_cast<char*>(service_.c_str()));
    g_hash_table_insert(table_.get(), const_cast<char*>("account"), const_cast<char*>(account_.c_str()));
  }
  GHashTable* get() const { return table_.get(); }

 private:
  std::string service_{kIdentifier};
  std::string account_{kKeychainAccount};
  ghash_table_ptr table_;
};

using async_result_ptr = gobject_ptr<GAsyncResult>;
using Start = std::function<void(GCancellable*, GAsyncReadyCallback, gpointer)>;

// Runs one asynchronous call that may wait for the user (a prompt) on this
// thread's private context. Given up after `limit`, or once `service` leaves
// the bus: the call is cancelled (libsecret dismisses its prompt) and not
// waited for, since a prompt whose daemon died may never complete. nullptr
// when given up.
async_result_ptr wait_for_prompt(SecretService* service, std::chrono::milliseconds limit, const Start& start) {
  struct Waiting {
    glib_handle<GMainLoop, g_main_loop_unref> loop;
    gobject_ptr<GCancellable> cancellable{g_cancellable_new()};
    async_result_ptr result;
    bool given_up = false;

    void give_up(const char* why) {
      if (result || given_up) return;
      log_failure("keyring", why, "");
      given_up = true;
      g_cancellable_cancel(cancellable.get());
      g_main_loop_quit(loop.get());
    }
  };
  GMainContext* context = g_main_context_get_thread_default();
  // Shared with the call's callback, which may come after this returns, or never.
  auto waiting = std::make_shared<Waiting>();
  waiting->loop.reset(g_main_loop_new(context, FALSE));
  start(
      waiting->cancellable.get(),
      [](GObject*, GAsyncResult* result, gpointer data) {
        const std::unique_ptr<std::shared_ptr<Waiting>> held(static_cast<std::shared_ptr<Waiting>*>(data));
        auto& done = **held;
        if (done.given_up) return;
        done.result.reset(G_ASYNC_RESULT(g_object_ref(result)));
        g_main_loop_quit(done.loop.get());
      },
      new std::shared_ptr<Waiting>(waiting));

  glib_handle<GSource, g_source_unref> timer(g_timeout_source_new(static_cast<guint>(limit.count())));
  g_source_set_callback(
      timer.get(),
      [](gpointer data) -> gboolean {
        static_cast<Waiting*>(data)->give_up("nobody answered the prompt in time");
        return G_SOURCE_REMOVE;
      },
      waiting.get(), nullptr);
  g_source_attach(timer.get(), context);
  GDBusProxy* proxy = G_DBUS_PROXY(service);
  const guint watch = g_bus_watch_name_on_connection(
      g_dbus_proxy_get_connection(proxy), g_dbus_proxy_get_name(proxy), G_BUS_NAME_WATCHER_FLAGS_NONE, nullptr,
      [](GDBusConnection*, const gchar*, gpointer data) {
        static_cast<Waiting*>(data)->give_up("the Secret Service left the bus during a prompt");
      },
      waiting.get(), nullptr);

  g_main_loop_run(waiting->loop.get());
  g_bus_unwatch_name(watch);
  g_source_destroy(timer.get());
  return std::move(waiting->result);
}

gobject_ptr<SecretService> open_service() {
  GErrorSlot error;
  gobject_ptr<SecretService> service(
      secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, error.out()));
  if (!service) log_keyring("cannot open the Secret Service", error);
  return service;
}

// The default collection, unlocked (the service may ask the user). `missing`
// is set when no default collection exists at all; a collection that stays
// locked, or any error, gives nullptr with `missing` false.
gobject_ptr<SecretCollection> unlocked_default_collection(SecretService* service, std::chrono::milliseconds limit,
                                                          bool& missing) {
  missing = false;
  GErrorSlot error;
  gobject_ptr<SecretCollection> collection(secret_collection_for_alias_sync(
      service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, error.out()));
  if (error) {
    log_keyring("cannot find the default collection", error);
    return nullptr;
  }
  if (!collection) {
    missing = true;
    return nullptr;
  }
  if (!secret_collection_get_locked(collection.get())) return collection;

  GList objects{collection.get(), nullptr, nullptr};
  const auto answer =
      wait_for_prompt(service, limit, [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
        secret_service_unlock(service, &objects, cancellable, done, data);
      });
  if (!answer) return nullptr;
  GList* unlocked = nullptr;
  const gint count = secret_service_unlock_finish(service, answer.get(), &unlocked, error.out());
  gobject_list_ptr unlocked_objects(unlocked);
  if (error) log_keyring("cannot unlock the default collection", error);
  // A dismissed prompt unlocks nothing and is not an error: the store stays unreadable.
  if (count < 1 || secret_collection_get_locked(collection.get())) {
    if (!error) log_failure("keyring", "the default collection stays locked", "");
    return nullptr;
  }
  return collection;
}

std::optional<gobject_list_ptr> find_items(SecretCollection* collection) {
  Attributes attributes;
  GErrorSlot error;
  gobject_list_ptr items(
      secret_collection_search_sync(collection, nullptr, attributes.get(), SECRET_SEARCH_ALL, nullptr, error.out()));
  if (error) {
    log_keyring("cannot search the collection", error);
    return std::nullopt;
  }
  return items;
}

}  // namespace

Keychain::Read SecretServiceKeychain::read() {
  PrivateContext context;
  Read result;
  auto service = open_service();
  if (!service) return result;
  bool missing = false;
  auto collection = unlocked_default_collection(service.get(), prompt_limit_, missing);
  if (!collection) {
    // No default collection: nothing can be stored in it yet.
    if (missing) result.status = Status::Absent;
    return result;
  }
  auto items = find_items(collection.get());
  if (!items) return result;
  const guint found = g_list_length(items->get());
  if (found == 0) {
    result.status = Status::Absent;
    return result;
  }
  if (found > 1) {
    log_failure("keyring", "more than one vault item", "");
    result.status = Status::Ambiguous;
    return result;
  }

  auto* item = SECRET_ITEM(items->get()->data);
  GErrorSlot error;
  if (!secret_item_load_secret_sync(item, nullptr, error.out())) {
    log_keyring("cannot load the vault item", error);
    return result;
  }
  secret_value_ptr value(secret_item_get_secret(item));
  if (!value) {
    log_failure("keyring", "the vault item has no data", "");
    return result;
  }
  gsize length = 0;
  const gchar* bytes = secret_value_get(value.get(), &length);
  // libsecret keeps the value in memory that it wipes itself when released.
  result.bytes.text.reserve(length);
  result.bytes.text.assign(bytes, length);
  result.status = Status::Found;
  return result;
}

bool SecretServiceKeychain::store(std::string_view bytes) {
  PrivateContext context;
  auto service = open_service();
  if (!service) return false;
  bool missing = false;
  auto collection = unlocked_default_collection(service.get(), prompt_limit_, missing);
  GErrorSlot error;
  if (!collection && missing) {
    // Creating the login collection asks the user for its password.
    const auto answer = wait_for_prompt(
        service.get(), prompt_limit_, [&](GCancellable* cancellable, GAsyncReadyCallback done, gpointer data) {
          secret_collection_create(service.get(), "Login", SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_CREATE_NONE,
                                   cancellable, done, data);
        });
    if (answer) collection.reset(secret_collection_create_finish(answer.get(), error.out()));
    if (!collection) log_keyring("cannot create the login collection", error);
  }
  if (!collection) return false;
  auto items = find_items(collection.get());
  if (!items) return false;
  if (g_list_length(items->get()) > 1) {
    log_failure("keyring", "more than one vault item", "");
    return false;
  }

  secret_value_ptr value(secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain"));
  bool stored;
  if (items->get()) {
    stored = secret_item_set_secret_sync(SECRET_ITEM(items->get()->data), value.get(), nullptr, error.out()) && !error;
  } else {
    Attributes attributes;
    gobject_ptr<SecretItem> item(secret_item_create_sync(collection.get(), nullptr, attributes.get(), "Quillora",
                                                         value.get(), SECRET_ITEM_CREATE_NONE, nullptr, error.out()));
    stored = item != nullptr && !error;
  }
  if (!stored) log_keyring("cannot store the vault item", error);
  return stored;
}

}  // namespace quillora::host
