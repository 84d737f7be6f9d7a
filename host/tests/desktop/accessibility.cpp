#include "accessibility.hpp"

#include <atspi/atspi-constants.h>
#include <gio/gio.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <memory>
#include <optional>
#include <stdexcept>

#include "desktop_program.hpp"

namespace quillora::desktop {

namespace {

// Plain synchronous D-Bus calls on the accessibility bus: the accessibility
// library's own client dispatches events inside its calls and can deadlock on them.
struct Unref {
  void operator()(gpointer object) const { g_object_unref(object); }
};
struct VariantUnref {
  void operator()(GVariant* value) const { g_variant_unref(value); }
};
using Variant = std::unique_ptr<GVariant, VariantUnref>;

struct Node {
  std::string bus;
  std::string path;
};

class Reader {
 public:
  Reader() {
    std::unique_ptr<GDBusConnection, Unref> session(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
    if (!session) throw std::runtime_error("no session bus");
    const Variant address(g_dbus_connection_call_sync(session.get(), "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus",
                                                      "GetAddress", nullptr, G_VARIANT_TYPE("(s)"),
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    if (!address) throw std::runtime_error("no accessibility bus");
    const gchar* text = nullptr;
    g_variant_get(address.get(), "(&s)", &text);
    bus_.reset(g_dbus_connection_new_for_address_sync(
        text,
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, nullptr));
    if (!bus_) throw std::runtime_error("cannot reach the accessibility bus");
  }

  Variant call(const Node& node, const char* interface, const char* method, GVariant* arguments,
               const char* reply) const {
    return Variant(g_dbus_connection_call_sync(bus_.get(), node.bus.c_str(), node.path.c_str(), interface, method,
                                               arguments, G_VARIANT_TYPE(reply), G_DBUS_CALL_FLAGS_NONE, 5000, nullptr,
                                               nullptr));
  }

  std::vector<Node> children(const Node& node) const {
    std::vector<Node> found;
    const auto reply = call(node, "org.a11y.atspi.Accessible", "GetChildren", nullptr, "(a(so))");
    if (!reply) return found;
    GVariantIter* items = nullptr;
    g_variant_get(reply.get(), "(a(so))", &items);
    const gchar* bus = nullptr;
    const gchar* path = nullptr;
    while (g_variant_iter_next(items, "(&s&o)", &bus, &path)) found.push_back({bus, path});
    g_variant_iter_free(items);
    return found;
  }

  guint role(const Node& node) const {
    const auto reply = call(node, "org.a11y.atspi.Accessible", "GetRole", nullptr, "(u)");
    guint value = ATSPI_ROLE_INVALID;
    if (reply) g_variant_get(reply.get(), "(u)", &value);
    return value;
  }

  std::string name(const Node& node) const {
    const auto reply = call(node, "org.freedesktop.DBus.Properties", "Get",
                            g_variant_new("(ss)", "org.a11y.atspi.Accessible", "Name"), "(v)");
    if (!reply) return "";
    GVariant* inner = nullptr;
    g_variant_get(reply.get(), "(v)", &inner);
    const Variant value(inner);
    return g_variant_is_of_type(value.get(), G_VARIANT_TYPE_STRING) ? g_variant_get_string(value.get(), nullptr) : "";
  }

  guint process_of(const std::string& bus) const {
    const Variant reply(g_dbus_connection_call_sync(bus_.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                    "org.freedesktop.DBus", "GetConnectionUnixProcessID",
                                                    g_variant_new("(s)", bus.c_str()), G_VARIANT_TYPE("(u)"),
                                                    G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    guint pid = 0;
    if (reply) g_variant_get(reply.get(), "(u)", &pid);
    return pid;
  }

  // The first node of `role` among the window's own widgets, never inside the
  // web view (its scroll pane), whose page is no concern here.
  std::optional<Node> find_role(const Node& node, guint wanted, int depth = 4) const {
    if (depth == 0) return std::nullopt;
    for (const auto& child : children(node)) {
      const guint found = role(child);
      if (found == wanted) return child;
      if (found == ATSPI_ROLE_SCROLL_PANE) continue;
      if (auto deeper = find_role(child, wanted, depth - 1)) return deeper;
    }
    return std::nullopt;
  }

 private:
  std::unique_ptr<GDBusConnection, Unref> bus_;
};

}  // namespace

AccessibilityBus::AccessibilityBus() {
  pid_ = fork();
  if (pid_ == 0) {
    setpgid(0, 0);  // with the bus and registry it starts, ended as one group
    execl("/usr/libexec/at-spi-bus-launcher", "at-spi-bus-launcher", "--launch-immediately",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  setpgid(pid_, pid_);
  if (wait_for_session_name("org.a11y.Bus")) return;
  kill(-pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
  throw std::runtime_error("the accessibility bus did not start");
}

AccessibilityBus::~AccessibilityBus() {
  kill(-pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

MenuBarText read_menu_bar(pid_t pid) {
  const Reader reader;
  const Node desktop{"org.a11y.atspi.Registry", "/org/a11y/atspi/accessible/root"};
  for (const auto& application : reader.children(desktop)) {
    if (reader.process_of(application.bus) != static_cast<guint>(pid)) continue;
    const auto bar = reader.find_role(application, ATSPI_ROLE_MENU_BAR);
    if (!bar) continue;
    MenuBarText text;
    for (const auto& menu : reader.children(*bar)) {
      std::vector<std::string> items;
      for (const auto& item : reader.children(menu)) {
        if (reader.role(item) == ATSPI_ROLE_MENU_ITEM) items.push_back(reader.name(item));
      }
      text.emplace_back(reader.name(menu), std::move(items));
    }
    return text;
  }
  return {};
}

}  // namespace quillora::desktop
