// Every method and property of every interface an object offers, called with ordinary and
// extreme arguments, answers with the types at-spi2-core's own descriptions declare.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <climits>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "backends/gio/gio_handles.h"
#include "bus_fixture.h"

namespace dubrel {
namespace {

// Walks the tree of accessible objects from the root and holds each one against XML descriptions
// kept as fixtures. For every interface an object lists, the tool first compares the published
// signatures with the described ones, then calls the methods with generated arguments and reads
// the properties. Failures gather as strings in the tool, so one run reports them together; the
// test's thread checks them after the serving ends.
constexpr const char* kRoot = "/org/a11y/atspi/accessible/root";
constexpr const char* kAccessible = "org.a11y.atspi.Accessible";

// Finds the description by dropping the prefix: org.a11y.atspi.Text is read from atspi/Text.xml. A
// file that cannot be read gives nullptr, which Check reports as an interface described nowhere.
TGioPtr<GDBusNodeInfo> Described(const std::string& interface) {
  const std::string prefix = "org.a11y.atspi.";
  const std::string file =
      std::string(DUBREL_FIXTURES_DIR) + "/atspi/" + interface.substr(prefix.size()) + ".xml";
  gchar* xml = nullptr;
  if (interface.rfind(prefix, 0) != 0 ||
      !g_file_get_contents(file.c_str(), &xml, nullptr, nullptr)) {
    return nullptr;
  }
  TGioPtr<GDBusNodeInfo> info(g_dbus_node_info_new_for_xml(xml, nullptr));
  g_free(xml);
  return info;
}

// The arguments' types, as a tuple when asked.
std::string Signature(GDBusArgInfo** args, bool tuple = false) {
  // The tuple form equals the type string of a message body, so it can be compared with a reply's
  // directly: one string gives (s), no arguments give ().
  std::string signature = tuple ? "(" : "";
  for (; args && *args; ++args) signature += (*args)->signature;
  if (tuple) signature += ')';
  return signature;
}

// One value of the type, ordinary (0) or one of its extremes (1, 2, ...); nullptr past them.
GVariant* Value(char type, int which) {
  // The first entry of each table is the ordinary value that fills the other places. Each further
  // entry costs one more call for every argument of its type.
  static const gint32 ints[] = {0, -1, INT_MIN, INT_MAX, 1, 1000};
  static const guint32 words[] = {0, 1, 2, 3, 6, UINT32_MAX};
  static const char* texts[] = {"", "x", "font-family"};
  const auto in = [which](const auto& values) { return which < int(std::size(values)); };
  switch (type) {
    case 'i': return in(ints) ? g_variant_new_int32(ints[which]) : nullptr;
    case 'u': return in(words) ? g_variant_new_uint32(words[which]) : nullptr;
    case 's': return in(texts) ? g_variant_new_string(texts[which]) : nullptr;
    case 'b': return which < 2 ? g_variant_new_boolean(which == 1) : nullptr;
  }
  // A type without a table fails the test instead of going untested unnoticed.
  ADD_FAILURE() << "no values for the type " << type;
  return nullptr;
}

// The tuple takes over the floating values. It is sunk itself so that the caller owns a reference:
// a floating tuple would be consumed by the call it is sent with, and the release afterwards would
// be one too many.
GVariant* Tuple(std::vector<GVariant*> values) {
  return g_variant_ref_sink(g_variant_new_tuple(values.data(), values.size()));
}

// All ordinary; then each argument at each of its extremes, the others ordinary; then every
// integer at once at INT_MIN, -1 or INT_MAX with every word at once at 0, 1 or 2 (the
// coordinate kinds), where sums of a point and an origin overflow.
std::vector<GVariant*> ArgumentSets(const std::string& types) {
  std::vector<GVariant*> sets;
  const auto ordinary = [&] {
    std::vector<GVariant*> values;
    for (char type : types) values.push_back(Value(type, 0));
    return values;
  };
  // For the types iiu this makes 1 ordinary set, 5 extremes for each of the three arguments and 9
  // combinations, 25 in all. A method without arguments gets a single empty tuple.
  sets.push_back(Tuple(ordinary()));
  for (std::size_t k = 0; k < types.size(); ++k) {
    for (int which = 1;; ++which) {
      GVariant* value = Value(types[k], which);
      if (!value) break;
      std::vector<GVariant*> values = ordinary();
      // The ordinary value being replaced is still floating, so it is sunk first and then
      // released.
      g_variant_unref(g_variant_ref_sink(values[k]));
      values[k] = value;
      sets.push_back(Tuple(values));
    }
  }
  // The combinations below differ only in integers and words; without an integer there is no
  // coordinate to overflow.
  if (types.find('i') == std::string::npos) return sets;
  for (gint32 integer : {INT_MIN, -1, INT_MAX}) {
    for (guint32 word : {0u, 1u, 2u}) {
      std::vector<GVariant*> values;
      for (char type : types) {
        values.push_back(type == 'i'   ? g_variant_new_int32(integer)
                         : type == 'u' ? g_variant_new_uint32(word)
                                       : Value(type, 0));
      }
      sets.push_back(Tuple(values));
    }
  }
  return sets;
}

// Makes one tool's calls to one bridge and keeps the record of them. The connection is borrowed
// and must outlive it; the results are copied out before it goes.
class TTool {
 public:
  TTool(GDBusConnection* connection, std::string name)
      : connection_(connection), name_(std::move(name)) {}

  // The reply, or nullptr with the error's text kept.
  TGioPtr<GVariant> Call(const std::string& path, const char* interface, const char* method,
                         GVariant* parameters) {
    // Counts every call, those that walk the tree and those that fail included.
    ++calls;
    GError* raw = nullptr;
    TGioPtr<GVariant> reply(g_dbus_connection_call_sync(
        connection_, name_.c_str(), path.c_str(), interface, method, parameters, nullptr,
        G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &raw));
    TGioPtr<GError> error(raw);
    last_error = error ? error->message : "";
    return reply;
  }

  // Reads two shapes of reply: pairs of name and path for GetChildren, of which only the path is
  // kept, and plain strings otherwise. A failed call gives an empty list, so a broken GetChildren
  // shows up as too few objects in the test's count.
  std::vector<std::string> Strings(const std::string& path, const char* method) {
    std::vector<std::string> strings;
    TGioPtr<GVariant> reply = Call(path, kAccessible, method, nullptr);
    if (!reply) return strings;
    GVariantIter* iter = nullptr;
    const gchar* text = nullptr;
    const gchar* object = nullptr;
    g_variant_get(reply.get(), std::strcmp(method, "GetChildren") == 0 ? "(a(so))" : "(as)", &iter);
    while (std::strcmp(method, "GetChildren") == 0
               ? g_variant_iter_next(iter, "(&s&o)", &text, &object)
               : g_variant_iter_next(iter, "&s", &object)) {
      strings.push_back(object);
    }
    g_variant_iter_free(iter);
    return strings;
  }

  // Checks the object's every interface against its description; what differs goes to
  // failures.
  void Check(const std::string& path, const std::vector<std::string>& interfaces) {
    TGioPtr<GVariant> xml =
        Call(path, "org.freedesktop.DBus.Introspectable", "Introspect", nullptr);
    if (!xml) return Fail(path, "Introspect", last_error);
    const gchar* text = nullptr;
    g_variant_get(xml.get(), "(&s)", &text);
    TGioPtr<GDBusNodeInfo> published(g_dbus_node_info_new_for_xml(text, nullptr));
    for (const std::string& interface : interfaces) {
      TGioPtr<GDBusNodeInfo> described = Described(interface);
      GDBusInterfaceInfo* declared =
          described ? g_dbus_node_info_lookup_interface(described.get(), interface.c_str())
                    : nullptr;
      GDBusInterfaceInfo* ours =
          published ? g_dbus_node_info_lookup_interface(published.get(), interface.c_str())
                    : nullptr;
      // An interface missing on either side is reported and skipped, and the remaining ones are
      // still checked.
      if (!declared || !ours) {
        Fail(path, interface, declared ? "not in the introspection" : "described nowhere");
        continue;
      }
      for (GDBusMethodInfo** m = declared->methods; m && *m; ++m)
        CheckMethod(path, interface, *m, ours);
      for (GDBusPropertyInfo** p = declared->properties; p && *p; ++p) {
        CheckProperty(path, interface, *p);
      }
    }
  }

  std::vector<std::string> failures;
  int calls = 0;
  std::string last_error;

 private:
  void Fail(const std::string& path, const std::string& what, const std::string& why) {
    failures.push_back(path + " " + what + ": " + why);
  }

  void CheckMethod(const std::string& path, const std::string& interface,
                   const GDBusMethodInfo* declared, GDBusInterfaceInfo* ours) {
    const std::string method = interface + "." + declared->name;
    const std::string in = Signature(declared->in_args);
    const std::string out = Signature(declared->out_args, true);
    GDBusMethodInfo* published = g_dbus_interface_info_lookup_method(ours, declared->name);
    // The argument sets are built from the declared types, so a method published with others is
    // reported once and not called.
    if (!published || Signature(published->in_args) != in ||
        Signature(published->out_args, true) != out) {
      return Fail(path, method, "published otherwise than declared");
    }
    // The first wrong answer of each method is told.
    bool told = false;
    for (GVariant* arguments : ArgumentSets(in)) {
      gchar* shown = g_variant_print(arguments, FALSE);
      const std::string call = method + shown;
      g_free(shown);
      TGioPtr<GVariant> reply = Call(path, interface.c_str(), declared->name, arguments);
      g_variant_unref(arguments);
      // Sets after the first failure are still sent, so the bridge meets them all; only the
      // reporting stops.
      if (told) continue;
      if (!reply) {
        Fail(path, call, last_error);
      } else if (g_variant_get_type_string(reply.get()) != out) {
        Fail(path, call,
             std::string("answered ") + g_variant_get_type_string(reply.get()) + ", not " + out);
      }
      told = !failures.empty() && failures.back().find(call) != std::string::npos;
    }
  }

  void CheckProperty(const std::string& path, const std::string& interface,
                     const GDBusPropertyInfo* declared) {
    TGioPtr<GVariant> reply = Call(path, "org.freedesktop.DBus.Properties", "Get",
                                   g_variant_new("(ss)", interface.c_str(), declared->name));
    const std::string what = interface + "." + declared->name;
    if (!reply) return Fail(path, what, last_error);
    // Get wraps the value in a variant. Unpacking it yields a reference of our own, released
    // below, and the declared type is that of the content.
    GVariant* boxed = nullptr;
    g_variant_get(reply.get(), "(v)", &boxed);
    if (std::string(g_variant_get_type_string(boxed)) != declared->signature) {
      Fail(path, what, std::string("is ") + g_variant_get_type_string(boxed));
    }
    g_variant_unref(boxed);
  }

  GDBusConnection* connection_;
  std::string name_;
};

TEST(ReplySignatures, EveryMethodOfEveryObjectAnswersAsDeclaredWhateverItIsGiven) {
  TPrivateBus bus;
  std::unique_ptr<TAtspiBridge> bridge = TAtspiBridge::Connect(bus.Address());
  ASSERT_TRUE(bridge);
  std::unique_ptr<TFakeFrame> menu = MenuFrame();
  std::unique_ptr<TFakeFrame> alert = AlertFrame();
  bridge->AddFrame(*menu);
  bridge->AddFrame(*alert);

  std::vector<std::string> failures;
  int calls = 0, objects = 0;
  ServeWhile(*bridge, bus, [&](GDBusConnection* connection) {
    TTool tool(connection, BridgeName(connection));
    // Breadth first, without a memory of visited paths: the walk ends only because the children
    // form a tree.
    std::deque<std::string> paths{kRoot};
    while (!paths.empty()) {
      const std::string path = paths.front();
      paths.pop_front();
      ++objects;
      for (const std::string& child : tool.Strings(path, "GetChildren")) paths.push_back(child);
      tool.Check(path, tool.Strings(path, "GetInterfaces"));
    }
    // The cache is not reached through the root's children, so it is checked by its path. That is
    // the one added to the objects in the printed line.
    tool.Check("/org/a11y/atspi/cache", {"org.a11y.atspi.Cache"});
    failures = tool.failures;
    calls = tool.calls;
  });
  // The root, two frames, the menu's four items and the alert's two make 9. The count guards
  // against a walk that passes because it found nothing to check.
  EXPECT_EQ(objects, 1 + 2 + 4 + 2);
  EXPECT_THAT(failures, testing::IsEmpty());
  std::printf("%d calls on %d objects\n", calls, objects + 1);
}

}  // namespace
}  // namespace dubrel
