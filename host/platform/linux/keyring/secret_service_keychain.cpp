#include "secret_service_keychain.hpp"

#include <libsecret/secret.h>

#include <memory>
#include <optional>
#include <string>

#include "app/identity.hpp"

namespace quillora::host {

namespace {

template <typename T>
struct Unref {
  void operator()(T* object) const {
    if (object) g_object_unref(object);
  }
};
template <typename T>
using ref = std::unique_ptr<T, Unref<T>>;

struct ValueUnref {
  void operator()(SecretValue* value) const { secret_value_unref(value); }
};

struct ItemListFree {
  void operator()(GList* items) const { g_list_free_full(items, g_object_unref); }
};
using item_list = std::unique_ptr<GList, ItemListFree>;

// A main context of the call's own: libsecret's D-Bus objects attach their
// signals to it, and nothing is dispatched on the GTK loop.
class PrivateContext {
 public:
  PrivateContext() : context_(g_main_context_new()) { g_main_context_push_thread_default(context_); }
  ~PrivateContext() {
    g_main_context_pop_thread_default(context_);
    // Let sources queued by the objects that just went away finish.
    while (g_main_context_pending(context_)) g_main_context_iteration(context_, FALSE);
    g_main_context_unref(context_);
  }
  PrivateContext(const PrivateContext&) = delete;
  PrivateContext& operator=(const PrivateContext&) = delete;

 private:
  GMainContext* context_;
};

class Attributes {
 public:
  Attributes() : table_(g_hash_table_new(g_str_hash, g_str_equal)) {
    g_hash_table_insert(table_, const_cast<char*>("service"), const_cast<char*>(service_.c_str()));
    g_hash_table_insert(table_, const_cast<char*>("account"), const_cast<char*>(account_.c_str()));
  }
  ~Attributes() { g_hash_table_unref(table_); }
  Attributes(const Attributes&) = delete;
  Attributes& operator=(const Attributes&) = delete;
  GHashTable* get() const { return table_; }

 private:
  std::string service_{kIdentifier};
  std::string account_{kKeychainAccount};
  GHashTable* table_;
};

ref<SecretService> open_service() {
  GError* error = nullptr;
  ref<SecretService> service(
      secret_service_open_sync(SECRET_TYPE_SERVICE, nullptr, SECRET_SERVICE_OPEN_SESSION, nullptr, &error));
  if (error) g_error_free(error);
  return service;
}

// The default collection, unlocked (the service may ask the user). `missing`
// is set when no default collection exists at all; a collection that stays
// locked, or any error, gives nullptr with `missing` false.
ref<SecretCollection> unlocked_default_collection(SecretService* service, bool& missing) {
  missing = false;
  GError* error = nullptr;
  ref<SecretCollection> collection(
      secret_collection_for_alias_sync(service, SECRET_COLLECTION_DEFAULT, SECRET_COLLECTION_NONE, nullptr, &error));
  if (error) {
    g_error_free(error);
    return nullptr;
  }
  if (!collection) {
    missing = true;
    return nullptr;
  }
  if (!secret_collection_get_locked(collection.get())) return collection;

  GList objects{collection.get(), nullptr, nullptr};
  GList* unlocked = nullptr;
  const gint count = secret_service_unlock_sync(service, &objects, nullptr, &unlocked, &error);
  g_list_free_full(unlocked, g_object_unref);
  if (error) g_error_free(error);
  // A dismissed prompt unlocks nothing and is not an error: the store stays unreadable.
  if (count < 1 || secret_collection_get_locked(collection.get())) return nullptr;
  return collection;
}

std::optional<item_list> find_items(SecretCollection* collection) {
  Attributes attributes;
  GError* error = nullptr;
  item_list items(
      secret_collection_search_sync(collection, nullptr, attributes.get(), SECRET_SEARCH_ALL, nullptr, &error));
  if (error) {
    g_error_free(error);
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
  auto collection = unlocked_default_collection(service.get(), missing);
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
    result.status = Status::Ambiguous;
    return result;
  }

  auto* item = SECRET_ITEM(items->get()->data);
  GError* error = nullptr;
  if (!secret_item_load_secret_sync(item, nullptr, &error)) {
    if (error) g_error_free(error);
    return result;
  }
  std::unique_ptr<SecretValue, ValueUnref> value(secret_item_get_secret(item));
  if (!value) return result;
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
  auto collection = unlocked_default_collection(service.get(), missing);
  GError* error = nullptr;
  if (!collection && missing) {
    // Creating the login collection asks the user for its password.
    collection.reset(secret_collection_create_sync(service.get(), "Login", SECRET_COLLECTION_DEFAULT,
                                                   SECRET_COLLECTION_CREATE_NONE, nullptr, &error));
  }
  if (!collection) {
    if (error) g_error_free(error);
    return false;
  }
  auto items = find_items(collection.get());
  if (!items || g_list_length(items->get()) > 1) return false;

  std::unique_ptr<SecretValue, ValueUnref> value(
      secret_value_new(bytes.data(), static_cast<gssize>(bytes.size()), "text/plain"));
  bool stored;
  if (items->get()) {
    stored = secret_item_set_secret_sync(SECRET_ITEM(items->get()->data), value.get(), nullptr, &error);
  } else {
    Attributes attributes;
    ref<SecretItem> item(secret_item_create_sync(collection.get(), nullptr, attributes.get(), "Quillora", value.get(),
                                                 SECRET_ITEM_CREATE_NONE, nullptr, &error));
    stored = item != nullptr;
  }
  if (error) g_error_free(error);
  return stored && !error;
}

}  // namespace quillora::host
