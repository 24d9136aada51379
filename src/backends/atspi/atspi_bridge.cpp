// The accessibility bus connection, the object tree served from the frames, and its events.
#include "backends/atspi/atspi_bridge.h"

#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string_view>
#include <vector>

#include "backends/atspi/atspi_bus.h"
#include "backends/atspi/atspi_geometry.h"
#include "backends/atspi/atspi_interfaces.h"

namespace dubrel {

namespace {

// Serves the launcher's windows to assistive tools over the accessibility bus. Each frame is held
// under a number, and the object tree is worked out from the live frames on each request: GLib
// hands a call to a static handler, which parses the path, checks that the node exists and lets
// Call or Property build the answer. Clicks and focus changes are only queued there and carried
// out later by RunRequests. In the other direction, adding, removing, showing or focusing a frame
// sends events, and told_ remembers what was last announced. Wait must keep running, since calls
// and replies are dispatched from it.
constexpr const char* kBase = "/org/a11y/atspi/accessible";
// Stands both for our own root and, together with the registry's bus name, for the desktop's. An
// object path means something only beside a bus name, so the two do not clash.
constexpr const char* kRootPath = "/org/a11y/atspi/accessible/root";
// Sent with an empty bus name as the answer "no such object" where the reply's type still demands
// a reference.
constexpr const char* kNullPath = "/org/a11y/atspi/null";
constexpr const char* kRegistry = "org.a11y.atspi.Registry";

// The protocol's numbers for the roles, states, layers and coordinate kinds used here.
constexpr guint32 kRoleAlert = 2, kRoleFrame = 23, kRoleLabel = 29, kRolePushButton = 43,
                  kRoleApplication = 75;
// These are bit positions, not masks: StatesOf shifts 1u by them. All must stay below 32, because
// StateWords always sends its second word as 0.
constexpr int kStateActive = 1, kStateEnabled = 8, kStateFocusable = 11, kStateFocused = 12,
              kStateModal = 16, kStateSensitive = 24, kStateShowing = 25, kStateVisible = 30;
constexpr guint32 kLayerWidget = 3, kLayerWindow = 7;
// Origin treats any other value as coordinates relative to the parent.
constexpr guint32 kCoordScreen = 0, kCoordWindow = 1;

constexpr const char* kObjectEvents = "org.a11y.atspi.Event.Object";

guint32 RoleNumber(TAccessibleRole role) {
  switch (role) {
    case TAccessibleRole::Frame: return kRoleFrame;
    case TAccessibleRole::Label: return kRoleLabel;
    case TAccessibleRole::PushButton: return kRolePushButton;
    case TAccessibleRole::Alert: return kRoleAlert;
  }
  // Reached only by a value outside the enumeration. With no default in the switch, a compiler can
  // point out a role that was added to the enumeration but not here.
  return kRoleLabel;
}

const char* RoleName(guint32 role) {
  switch (role) {
    case kRoleAlert: return "alert";
    case kRoleFrame: return "frame";
    case kRolePushButton: return "push button";
    case kRoleApplication: return "application";
    default: return "label";
  }
}

// The last member of each event body, which the signal's type requires even when there is nothing
// to say. The result is a floating reference, taken over by the "@a{sv}" in the callers' format,
// so nobody frees it.
GVariant* EmptyEventProperties() {
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  return g_variant_builder_end(&builder);
}

// "f<frame>", or "f<frame>i<item>" for an item.
std::string NodeName(int frame, int item) {
  // The longest name, two ten-digit numbers with "f", "i" and the closing NUL, takes 23 bytes.
  // Frame 7 gives "f7" and its item 2 gives "f7i2"; ParseNode must keep reading exactly what is
  // written here.
  char name[32];
  if (item < 0) {
    std::snprintf(name, sizeof name, "f%d", frame);
  } else {
    std::snprintf(name, sizeof name, "f%di%d", frame, item);
  }
  return name;
}

// g_variant_new_array wants the element type; the array's own type aborts the process.
GVariant* EmptyArray(const char* element_type) {
  return g_variant_new_array(G_VARIANT_TYPE(element_type), nullptr, 0);
}

}  // namespace

// Returns null when the bus cannot be reached or the object tree cannot be registered.
// Registration comes before Embed, so that the objects can already answer when the registry learns
// of them.
std::unique_ptr<TAtspiBridge> TAtspiBridge::Connect(const std::string& address) {
  TGioPtr<GMainContext> context(g_main_context_new());
  TGioPtr<GDBusConnection> connection = ConnectToBus(address);
  if (!connection) return nullptr;
  std::unique_ptr<TAtspiBridge> bridge(new TAtspiBridge(std::move(context), std::move(connection)));
  bridge->Register();
  if (!bridge->subtree_) return nullptr;
  bridge->Embed();
  return bridge;
}

// The bus name and the limits are read from connection_, not from the parameter, which has been
// moved from by then. Members are initialised in the order of their declaration, so connection_
// has to be declared ahead of both. The registry's root serves as parent until Embedded learns the
// real one.
TAtspiBridge::TAtspiBridge(TGioPtr<GMainContext> context, TGioPtr<GDBusConnection> connection)
    : context_(std::move(context)),
      connection_(std::move(connection)),
      interfaces_(g_dbus_node_info_new_for_xml(kInterfacesXml, nullptr)),
      limits_(connection_.get()),
      unique_name_(g_dbus_connection_get_unique_name(connection_.get())),
      desktop_name_(kRegistry),
      desktop_path_(kRootPath) {
  // Only this thread waits on the context, so it is ours from the start.
  g_main_context_acquire(context_.get());
}

// GLib holds a bare pointer to this object in the pending Embed call and in both registrations, so
// all three are ended before the members go. The cancelled call may still report back, but then
// without a reply, and Embedded returns before it uses the pointer. The ids are 0 where a
// registration failed, and those are skipped.
TAtspiBridge::~TAtspiBridge() {
  if (embedding_) {
    g_cancellable_cancel(embedding_);
    g_object_unref(embedding_);
  }
  if (cache_) g_dbus_connection_unregister_object(connection_.get(), cache_);
  if (subtree_) g_dbus_connection_unregister_subtree(connection_.get(), subtree_);
  g_main_context_release(context_.get());
}

// Calls for the objects are handed to the context that was the thread's default when they
// were registered: ours, which the message loop runs.
void TAtspiBridge::Register() {
  static const GDBusSubtreeVTable kSubtree = {
      &TAtspiBridge::Enumerate, &TAtspiBridge::Introspect, &TAtspiBridge::Dispatch, {}};
  static const GDBusInterfaceVTable kCache = {&TAtspiBridge::CacheMethodCall, nullptr, nullptr, {}};
  g_main_context_push_thread_default(context_.get());
  // With this flag GLib passes on calls for nodes without first looking for them in Enumerate's
  // list. The handlers therefore have to check for themselves that a node exists, which they do
  // with ParsePath and Exists.
  subtree_ = g_dbus_connection_register_subtree(connection_.get(), kBase, &kSubtree,
                                                G_DBUS_SUBTREE_FLAGS_DISPATCH_TO_UNENUMERATED_NODES,
                                                this, nullptr, nullptr);
  // Without it tools still walk the tree object by object.
  cache_ = g_dbus_connection_register_object(
      connection_.get(), kCachePath,
      g_dbus_node_info_lookup_interface(interfaces_.get(), kCacheInterface), &kCache, this, nullptr,
      nullptr);
  // Pairs with the push above. Left pushed, the context would also collect the callbacks of
  // unrelated asynchronous calls made later on this thread.
  g_main_context_pop_thread_default(context_.get());
}

// The registry answers with the desktop, our parent. Nothing waits for it: the objects
// already answer, and the reply comes while the loop runs.
void TAtspiBridge::Embed() {
  embedding_ = g_cancellable_new();
  g_main_context_push_thread_default(context_.get());
  // The timeout of -1 is GLib's default. The reply is delivered to the context pushed above, so
  // Embedded runs inside Wait, on the same thread as everything else here.
  g_dbus_connection_call(connection_.get(), kRegistry, kRootPath, "org.a11y.atspi.Socket", "Embed",
                         g_variant_new("((so))", unique_name_.c_str(), kRootPath),
                         G_VARIANT_TYPE("((so))"), G_DBUS_CALL_FLAGS_NONE, -1, embedding_,
                         &TAtspiBridge::Embedded, this);
  g_main_context_pop_thread_default(context_.get());
}

void TAtspiBridge::Embedded(GObject* source, GAsyncResult* result, gpointer self) {
  GError* raw_error = nullptr;
  TGioPtr<GVariant> reply(
      g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, &raw_error));
  TGioPtr<GError> error(raw_error);
  if (!reply) return;  // cancelled, or no registry: the objects still answer whoever asks
  auto* bridge = static_cast<TAtspiBridge*>(self);
  const gchar* name = nullptr;
  const gchar* path = nullptr;
  // The "&" formats lend pointers into the reply, which is freed when this function returns. The
  // assignments below copy the text while it is still there.
  g_variant_get(reply.get(), "((&s&o))", &name, &path);
  bridge->desktop_name_ = name;
  bridge->desktop_path_ = path;
}

// Runs one round of the GLib loop by hand, so that one poll can watch both the bus and the
// caller's descriptor. With a descriptor it sleeps until either has something or a GLib timer is
// due; with a negative one it only handles what is ready and returns at once. The descriptor is
// not read here: that is left to the caller. The context must be owned by this thread, which the
// constructor sees to.
void TAtspiBridge::Wait(int descriptor) {
  GMainContext* context = context_.get();
  gint priority = 0;
  g_main_context_prepare(context, &priority);
  std::vector<GPollFD> fds(4);
  gint timeout = -1;
  gint count = 0;
  // The query returns how many descriptors it needs, even when that is more than it was given room
  // for. With room for 4 and a need of 6, the list grows to 6 and the query is made again.
  while ((count = g_main_context_query(context, priority, &timeout, fds.data(), gint(fds.size()))) >
         gint(fds.size())) {
    fds.resize(std::size_t(count));
  }
  fds.resize(std::size_t(count));
  // Appended after GLib's own entries. The check below is given only count entries, so GLib never
  // sees this one.
  if (descriptor >= 0) fds.push_back({descriptor, G_IO_IN, 0});
  else timeout = 0;
  g_poll(fds.data(), guint(fds.size()), timeout);
  if (g_main_context_check(context, priority, fds.data(), count)) g_main_context_dispatch(context);
}

void TAtspiBridge::Flush() { g_dbus_connection_flush_sync(connection_.get(), nullptr, nullptr); }

void TAtspiBridge::RunRequests() {
  // The replies leave first: a click on Exit ends the program, and the tool that asked would
  // hear only that we went away.
  if (!requests_.empty()) Flush();
  while (!requests_.empty()) {
    // Copied and removed before it is acted on. A click may close a frame, and RemoveFrame then
    // erases from this same queue, which would leave a reference or an iterator dangling.
    const TRequest request = requests_.front();
    requests_.pop_front();
    IAtspiFrame* frame = FrameOf(request.frame);
    // Asked again although the request was accepted earlier: a request that ran before this one
    // may have closed the frame or put a modal box over it. Such a request is dropped without a
    // word, as its caller has already been answered.
    if (!frame || !frame->TakesInput()) continue;
    if (request.click) {
      frame->Click(request.item);
    } else {
      frame->Focus(request.item);
    }
  }
}

// The frame is kept by address, so it must stay alive until RemoveFrame. It is entered in frames_
// first, because IndexInParent finds its place by counting through that container.
void TAtspiBridge::AddFrame(IAtspiFrame& frame) {
  const int id = next_frame_id_++;
  frames_[id] = &frame;
  told_[id] = {};
  EmitCacheAdd(id);
  EmitObjectEvent({}, "ChildrenChanged", "add", IndexInParent({id, -1}), 0, Reference({id, -1}));
  RefreshAll();  // a modal box takes the other windows' input, and with it their focus
}

void TAtspiBridge::RemoveFrame(IAtspiFrame& frame) {
  int index = 0;
  for (auto it = frames_.begin(); it != frames_.end(); ++it, ++index) {
    if (it->second != &frame) continue;
    // The id, the item count and the index are taken before the erase, since the iterator is
    // invalid afterwards and the cache removal still needs the count. The frame itself must still
    // be able to answer Items() at this point.
    const int id = it->first;
    const int items = int(frame.Items().size());
    frames_.erase(it);
    told_.erase(id);
    // Sent after the erase, so a tool that reacts by asking for the children no longer finds the
    // frame among them.
    EmitObjectEvent({}, "ChildrenChanged", "remove", index, 0, Reference({id, -1}));
    EmitCacheRemove(id, items);
    std::erase_if(requests_, [id](const TRequest& request) { return request.frame == id; });
    // Closing a modal box can give the window beneath its input back, and this is what announces
    // it as active again.
    RefreshAll();
    return;
  }
}

// Tools that keep what the cache told them learn only so that the frame is now on screen.
void TAtspiBridge::FrameShown(IAtspiFrame& frame) {
  for (const auto& [id, published] : frames_) {
    if (published != &frame) continue;
    const int count = ChildCount({id, -1});
    // Item -1 is the frame itself, so a frame with two items sends its events for -1, 0 and 1.
    for (int item = -1; item < count; ++item) {
      EmitObjectEvent({id, item}, "StateChanged", "visible", 1, 0, g_variant_new_int32(0));
      EmitObjectEvent({id, item}, "StateChanged", "showing", 1, 0, g_variant_new_int32(0));
    }
    Refresh(id);
  }
}

void TAtspiBridge::FocusChanged(IAtspiFrame& frame) {
  for (const auto& [id, published] : frames_) {
    if (published == &frame) Refresh(id);
  }
}

void TAtspiBridge::RefreshAll() {
  for (const auto& entry : frames_) Refresh(entry.first);
}

bool TAtspiBridge::Active(IAtspiFrame& frame) { return frame.Showing() && frame.TakesInput(); }

// Screen readers follow the focus only within the window they were told is active, and a
// window that becomes active again is read out with its focused entry, as toolkits do: the
// window when it shows, the error box over it, the window again once the box went. Only the
// active window's entry is focused.
void TAtspiBridge::Refresh(int id) {
  // Throws if the id is not in frames_, so callers pass only ids they have just found there.
  IAtspiFrame& frame = *frames_.at(id);
  TTold& told = told_[id];
  const bool active = Active(frame);
  // Stays -1 for an inactive frame whatever its items say, so losing activity also counts as
  // losing focus. When a box opens over a window whose item 2 was focused, told goes from {true,
  // 2} to {false, -1}.
  int focused = -1;
  if (active) {
    const std::vector<TAccessibleItem> items = frame.Items();
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (items[i].states & asFocused) focused = int(i);
    }
  }
  const bool activated = active && !told.active;
  // The order of the events matters to a tool that follows along: the old entry loses focus first,
  // then the window's activity changes, and only then does the new entry gain focus, inside a
  // window already known to be active.
  if (told.focused >= 0 && told.focused != focused) {
    EmitObjectEvent({id, told.focused}, "StateChanged", "focused", 0, 0, g_variant_new_int32(0));
  }
  if (active != told.active) {
    EmitObjectEvent({id, -1}, "StateChanged", "active", active, 0, g_variant_new_int32(0));
    EmitWindowEvent(id, active ? "Activate" : "Deactivate");
  }
  if (focused >= 0 && (focused != told.focused || activated)) {
    EmitObjectEvent({id, focused}, "StateChanged", "focused", 1, 0, g_variant_new_int32(0));
    EmitFocus({id, focused});
  }
  // Recorded last, because each test above compares with the earlier announcement. A second call
  // with nothing changed therefore sends nothing.
  told = {active, focused};
}

void TAtspiBridge::EmitWindowEvent(int frame, const char* member) {
  // The null destination broadcasts the signal to whoever listens. A failure to send is ignored,
  // as the null error argument shows.
  g_dbus_connection_emit_signal(
      connection_.get(), nullptr, PathOf({frame, -1}).c_str(), "org.a11y.atspi.Event.Window",
      member,
      g_variant_new("(siiv@a{sv})", "", 0, 0, g_variant_new_string(""), EmptyEventProperties()),
      nullptr);
}

// Takes over data, which must be a fresh floating value: the "v" format consumes it, so the caller
// neither frees nor reuses it.
void TAtspiBridge::EmitObjectEvent(TNode node, const char* member, const char* kind, int detail1,
                                   int detail2, GVariant* data) {
  g_dbus_connection_emit_signal(
      connection_.get(), nullptr, PathOf(node).c_str(), kObjectEvents, member,
      g_variant_new("(siiv@a{sv})", kind, detail1, detail2, data, EmptyEventProperties()), nullptr);
}

// The older focus event, which some tools still follow beside the focused state.
void TAtspiBridge::EmitFocus(TNode node) {
  g_dbus_connection_emit_signal(
      connection_.get(), nullptr, PathOf(node).c_str(), "org.a11y.atspi.Event.Focus", "Focus",
      g_variant_new("(siiv@a{sv})", "", 0, 0, g_variant_new_int32(0), EmptyEventProperties()),
      nullptr);
}

// Nodes are "root", "f<frame>" and "f<frame>i<item>"; frame numbers are never reused, so a
// tool holding an object of a closed window gets an error rather than another's object.
std::optional<TAtspiBridge::TNode> TAtspiBridge::ParseNode(const char* node) {
  // GLib passes no node name when it asks about the root of the subtree itself, which is not one
  // of our objects.
  if (!node) return std::nullopt;
  if (std::strcmp(node, "root") == 0) return TNode{};
  // Plain decimal numbers that fit: "f+1", "f01" and "f99999999999" name nothing.
  const auto number = [](std::string_view& rest, int& value) {
    const auto [end, fault] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
    const bool plain =
        fault == std::errc() && value >= 0 && (rest[0] != '0' || end == rest.data() + 1);
    rest.remove_prefix(std::size_t(end - rest.data()));
    return plain;
  };
  std::string_view rest(node);
  int frame = 0, item = -1;
  if (!rest.starts_with('f')) return std::nullopt;
  rest.remove_prefix(1);
  // Frame 0 is the root's number inside TNode, so "f0" must not become a second name for it. For
  // "f12i3" this step reads 12 and leaves "i3" for the lines below.
  if (rest.empty() || !number(rest, frame) || frame == 0) return std::nullopt;
  if (rest.empty()) return TNode{frame, -1};
  if (rest[0] != 'i') return std::nullopt;
  rest.remove_prefix(1);
  if (rest.empty() || !number(rest, item) || !rest.empty()) return std::nullopt;
  return TNode{frame, item};
}

std::optional<TAtspiBridge::TNode> TAtspiBridge::ParsePath(const char* path) {
  const std::size_t base = std::strlen(kBase);
  // The test for "/" refuses both the bare base path and a longer name that merely begins with it.
  // Reading path[base] stays within the string, because the comparison before it matched that many
  // characters.
  if (std::strncmp(path, kBase, base) != 0 || path[base] != '/') return std::nullopt;
  return ParseNode(path + base + 1);
}

// The inverse of ParsePath: for a node that exists, parsing the result gives the same node back.
std::string TAtspiBridge::PathOf(TNode node) const {
  if (node.frame == 0) return kRootPath;
  std::string path = kBase;
  path += '/';
  path += NodeName(node.frame, node.item);
  return path;
}

GVariant* TAtspiBridge::Reference(TNode node) const {
  return g_variant_new("(so)", unique_name_.c_str(), PathOf(node).c_str());
}

IAtspiFrame* TAtspiBridge::FrameOf(int id) const {
  const auto found = frames_.find(id);
  return found == frames_.end() ? nullptr : found->second;
}

// The gate in front of RoleOf, NameOf, DescriptionOf, ExtentsOf and the like. They use FrameOf's
// result without a null check and index Items() without a range check, so a node from outside must
// pass here first.
bool TAtspiBridge::Exists(TNode node) {
  if (node.frame == 0) return true;
  IAtspiFrame* frame = FrameOf(node.frame);
  if (!frame) return false;
  // The negative item, meaning the frame itself, is tested first; cast to an unsigned size it
  // would look like a huge index.
  return node.item < 0 || std::size_t(node.item) < frame->Items().size();
}

// The application has no name of its own, so it borrows that of the first ordinary window. Alerts
// are passed over, and without any window the name is empty.
std::string TAtspiBridge::ApplicationName() {
  for (const auto& entry : frames_) {
    if (entry.second->Role() == TAccessibleRole::Frame) return entry.second->Name();
  }
  return "";
}

guint32 TAtspiBridge::RoleNumberOf(TNode node) {
  return node.frame == 0 ? kRoleApplication : RoleNumber(RoleOf(node));
}

// Tells both GetInterfaces and Introspect what a node offers, so it has to agree with the
// conditions in Call. Each name also needs its description in kInterfacesXml, where Introspect
// looks it up.
std::vector<const char*> TAtspiBridge::InterfacesOf(TNode node) {
  std::vector<const char*> names{kAccessibleInterface};
  if (node.frame == 0) {
    names.push_back(kApplicationInterface);
    return names;
  }
  names.push_back(kComponentInterface);
  if (Clickable(node)) names.push_back(kActionInterface);
  if (HasText(node)) names.push_back(kTextInterface);
  return names;
}

GVariant* TAtspiBridge::ParentOf(TNode node) const {
  if (node.frame == 0) return g_variant_new("(so)", desktop_name_.c_str(), desktop_path_.c_str());
  // Item {3, 2} has parent {3, -1}, and frame {3, -1} has parent {0, -1}, the root.
  return Reference({node.item < 0 ? 0 : node.frame, -1});
}

int TAtspiBridge::IndexInParent(TNode node) const {
  if (node.frame == 0) return -1;
  if (node.item >= 0) return node.item;
  // Counts in the iteration order of frames_, the same order GetChildren and GetChildAtIndex use,
  // so the answers fit together. With frames 2, 5 and 7 in that order, frame 5 has index 1.
  int index = 0;
  for (const auto& entry : frames_) {
    if (entry.first == node.frame) break;
    ++index;
  }
  return index;
}

GVariant* TAtspiBridge::StateWords(TNode node) {
  const guint32 words[2] = {StatesOf(node), 0};
  // The words are copied into the variant, so the local array may go out of scope.
  return g_variant_new_fixed_array(G_VARIANT_TYPE_UINT32, words, 2, sizeof(guint32));
}

TAccessibleRole TAtspiBridge::RoleOf(TNode node) {
  IAtspiFrame* frame = FrameOf(node.frame);
  if (node.item < 0) return frame->Role();
  return frame->Items()[std::size_t(node.item)].role;
}

std::string TAtspiBridge::NameOf(TNode node) {
  if (node.frame == 0) return ApplicationName();
  IAtspiFrame* frame = FrameOf(node.frame);
  if (node.item < 0) return frame->Name();
  return frame->Items()[std::size_t(node.item)].name;
}

std::string TAtspiBridge::DescriptionOf(TNode node) {
  if (node.frame == 0) return "";
  if (node.item < 0) return FrameOf(node.frame)->Description();
  return FrameOf(node.frame)->Items()[std::size_t(node.item)].description;
}

int TAtspiBridge::ChildCount(TNode node) {
  if (node.frame == 0) return int(frames_.size());
  if (node.item >= 0) return 0;
  return int(FrameOf(node.frame)->Items().size());
}

bool TAtspiBridge::Clickable(TNode node) {
  if (node.frame == 0 || node.item < 0) return false;
  return FrameOf(node.frame)->Items()[std::size_t(node.item)].clickable;
}

// As toolkits write a mnemonic: "<Alt>i" for "&Install".
std::string TAtspiBridge::KeyBindingOf(TNode node) {
  if (node.frame == 0 || node.item < 0) return "";
  const char32_t mnemonic = FrameOf(node.frame)->Items()[std::size_t(node.item)].mnemonic;
  if (!mnemonic) return "";
  // The conversion writes at most six bytes and no closing NUL; the zeroed array supplies it.
  gchar character[8] = {};
  g_unichar_to_utf8(g_unichar_tolower(gunichar(mnemonic)), character);
  return std::string("<Alt>") + character;
}

TRect TAtspiBridge::ExtentsOf(TNode node) {
  if (node.frame == 0) return {};
  IAtspiFrame* frame = FrameOf(node.frame);
  if (node.item < 0) return frame->ScreenBounds();
  return frame->Items()[std::size_t(node.item)].bounds;
}

// Builds the first state word, one bit per state. An enabled item gets bits 8 and 24, for
// instance, which is 0x01000100. The root has no states.
unsigned TAtspiBridge::StatesOf(TNode node) {
  if (node.frame == 0) return 0;
  IAtspiFrame* frame = FrameOf(node.frame);
  const bool showing = frame->Showing();
  unsigned bits = 0;
  auto set = [&bits](int state) { bits |= 1u << state; };
  if (node.item < 0) {
    set(kStateEnabled);
    set(kStateSensitive);
    if (showing) {
      set(kStateVisible);
      set(kStateShowing);
    }
    // The same condition as Active(), and the focused state below depends on it too, so a tool
    // that asks gets the same picture as one that follows Refresh's events.
    if (showing && frame->TakesInput()) set(kStateActive);
    if (frame->Role() == TAccessibleRole::Alert) set(kStateModal);
    return bits;
  }
  const unsigned states = frame->Items()[std::size_t(node.item)].states;
  if (states & asEnabled) {
    set(kStateEnabled);
    set(kStateSensitive);
  }
  if (states & asVisible) set(kStateVisible);
  // An item can be visible by its own setting while its window is hidden; it counts as showing
  // only when both are on screen.
  if (states & asShowing && showing) set(kStateShowing);
  if (states & asFocusable) set(kStateFocusable);
  if (states & asFocused && showing && frame->TakesInput()) set(kStateFocused);
  return bits;
}

gchar** TAtspiBridge::Enumerate(GDBusConnection*, const gchar*, const gchar*, gpointer self) {
  auto* bridge = static_cast<TAtspiBridge*>(self);
  std::vector<std::string> nodes{"root"};
  for (const auto& [id, frame] : bridge->frames_) {
    nodes.push_back(NodeName(id, -1));
    const int count = int(frame->Items().size());
    for (int i = 0; i < count; ++i) nodes.push_back(NodeName(id, i));
  }
  // GLib frees the list and its strings, so they come from its allocator. The extra slot stays
  // null and ends the list: one frame with two items gives "root", "f1", "f1i0" and "f1i1" in five
  // slots.
  gchar** names = g_new0(gchar*, nodes.size() + 1);
  for (std::size_t i = 0; i < nodes.size(); ++i) names[i] = g_strdup(nodes[i].c_str());
  return names;
}

GDBusInterfaceInfo** TAtspiBridge::Introspect(GDBusConnection*, const gchar*, const gchar*,
                                              const gchar* node, gpointer self) {
  auto* bridge = static_cast<TAtspiBridge*>(self);
  const std::optional<TNode> parsed = ParseNode(node);
  if (!parsed || !bridge->Exists(*parsed)) return nullptr;
  const std::vector<const char*> names = bridge->InterfacesOf(*parsed);
  GDBusInterfaceInfo** infos = g_new0(GDBusInterfaceInfo*, names.size() + 1);
  for (std::size_t i = 0; i < names.size(); ++i) {
    // GLib releases each description it receives, so each gets a reference of its own and
    // interfaces_ keeps its hold on them.
    infos[i] = g_dbus_interface_info_ref(
        g_dbus_node_info_lookup_interface(bridge->interfaces_.get(), names[i]));
  }
  return infos;
}

const GDBusInterfaceVTable* TAtspiBridge::Dispatch(GDBusConnection*, const gchar*, const gchar*,
                                                   const gchar*, const gchar*,
                                                   gpointer* out_user_data, gpointer self) {
  // Static because GLib uses the table after this function has returned. One table serves every
  // node, as the handlers find the node again from the path.
  static const GDBusInterfaceVTable kObject = {
      &TAtspiBridge::MethodCall, &TAtspiBridge::GetProperty, &TAtspiBridge::SetProperty, {}};
  *out_user_data = self;
  return &kObject;
}

// Nothing may be thrown through GLib's frames: a fault becomes the caller's error.
bool TAtspiBridge::AnswerForGone(TAtspiBridge* bridge, const gchar* sender,
                                 GDBusMethodInvocation* invocation) {
  // Returning the error uses up the invocation, so after a true result the caller must leave
  // without touching it.
  if (!bridge->limits_.Gone(sender)) return false;
  g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_NO_REPLY,
                                        "The caller has left");
  return true;
}

void TAtspiBridge::MethodCall(GDBusConnection*, const gchar* sender, const gchar* path,
                              const gchar* interface, const gchar* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer self) {
  auto* bridge = static_cast<TAtspiBridge*>(self);
  if (AnswerForGone(bridge, sender, invocation)) return;
  GError* error = nullptr;
  GVariant* reply = nullptr;
  try {
    const std::optional<TNode> node = ParsePath(path);
    if (node && bridge->Exists(*node)) {
      reply = bridge->Call(*node, interface, method, parameters);
    }
  } catch (const std::exception& fault) {
    g_set_error(&error, G_DBUS_ERROR, G_DBUS_ERROR_FAILED, "%s", fault.what());
  }
  // Exactly one of the three branches answers, since each uses up the invocation. A null reply
  // without an error covers both an unknown node and a method that Call does not know.
  if (reply) {
    g_dbus_method_invocation_return_value(invocation, reply);
  } else if (error) {
    g_dbus_method_invocation_take_error(invocation, error);
  } else {
    g_dbus_method_invocation_return_error(invocation, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_OBJECT,
                                          "No such object or method: %s.%s at %s", interface,
                                          method, path);
  }
}

GVariant* TAtspiBridge::GetProperty(GDBusConnection*, const gchar*, const gchar* path,
                                    const gchar* interface, const gchar* property, GError** error,
                                    gpointer self) {
  auto* bridge = static_cast<TAtspiBridge*>(self);
  try {
    const std::optional<TNode> node = ParsePath(path);
    if (node && bridge->Exists(*node)) {
      // A null value and an exception both fall through to the error below: GLib expects the error
      // to be set whenever no value is returned.
      if (GVariant* value = bridge->Property(*node, interface, property)) return value;
    }
  } catch (const std::exception&) {
  }
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_UNKNOWN_PROPERTY, "No property %s.%s at %s",
              interface, property, path);
  return nullptr;
}

// The registry numbers the applications it holds.
gboolean TAtspiBridge::SetProperty(GDBusConnection*, const gchar*, const gchar* path,
                                   const gchar* interface, const gchar* property, GVariant* value,
                                   GError** error, gpointer self) {
  auto* bridge = static_cast<TAtspiBridge*>(self);
  // The type is checked before the value is read, as g_variant_get_int32 accepts nothing else. All
  // other properties are refused as read-only.
  if (std::strcmp(path, kRootPath) == 0 && std::strcmp(interface, kApplicationInterface) == 0 &&
      std::strcmp(property, "Id") == 0 && g_variant_is_of_type(value, G_VARIANT_TYPE_INT32)) {
    bridge->application_id_ = g_variant_get_int32(value);
    return TRUE;
  }
  g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_PROPERTY_READ_ONLY, "%s.%s cannot be set",
              interface, property);
  return FALSE;
}

GVariant* TAtspiBridge::Property(TNode node, const char* interface, const char* name) {
  const std::string property = name;
  if (std::strcmp(interface, kAccessibleInterface) == 0) {
    if (property == "Name") return g_variant_new_string(NameOf(node).c_str());
    if (property == "Description") return g_variant_new_string(DescriptionOf(node).c_str());
    if (property == "ChildCount") return g_variant_new_int32(ChildCount(node));
    if (property == "Locale") return g_variant_new_string("");
    if (property == "AccessibleId") return g_variant_new_string(PathOf(node).c_str());
    if (property == "Parent") return ParentOf(node);
  } else if (std::strcmp(interface, kApplicationInterface) == 0) {
    if (property == "ToolkitName") return g_variant_new_string("dubrel");
    if (property == "Version") return g_variant_new_string("1");
    if (property == "AtspiVersion") return g_variant_new_string("2.1");
    if (property == "Id") return g_variant_new_int32(application_id_);
  } else if (std::strcmp(interface, kActionInterface) == 0) {
    if (property == "NActions") return g_variant_new_int32(Clickable(node) ? 1 : 0);
  } else if (std::strcmp(interface, kTextInterface) == 0 && HasText(node)) {
    return TextProperty(node, property);
  }
  return nullptr;
}

// Picks the handler by interface, and its conditions are what the handlers rely on. ComponentCall
// never sees the root, for which FrameOf would find nothing, and ActionCall sees only clickable
// items, so the item number it casts is never negative. Null means the interface or method is
// unknown here, and MethodCall turns that into an error.
GVariant* TAtspiBridge::Call(TNode node, const char* interface, const char* method,
                             GVariant* parameters) {
  if (std::strcmp(interface, kAccessibleInterface) == 0) {
    return AccessibleCall(node, method, parameters);
  }
  if (std::strcmp(interface, kApplicationInterface) == 0 && node.frame == 0) {
    if (std::strcmp(method, "GetLocale") == 0) return g_variant_new("(s)", "");
    if (std::strcmp(method, "GetApplicationBusAddress") == 0) return g_variant_new("(s)", "");
  }
  if (std::strcmp(interface, kComponentInterface) == 0 && node.frame != 0) {
    return ComponentCall(node, method, parameters);
  }
  if (std::strcmp(interface, kActionInterface) == 0 && Clickable(node)) {
    return ActionCall(node, method, parameters);
  }
  if (std::strcmp(interface, kTextInterface) == 0 && HasText(node)) {
    return TextCall(node, method, parameters);
  }
  return nullptr;
}

GVariant* TAtspiBridge::AccessibleCall(TNode node, const std::string& method,
                                       GVariant* parameters) {
  if (method == "GetChildAtIndex") {
    gint32 index = 0;
    g_variant_get(parameters, "(i)", &index);
    // Covers an index outside the children, and items, which have none. The caller gets the null
    // reference, not an error.
    if (index < 0 || index >= ChildCount(node) || node.item >= 0) {
      return g_variant_new("((so))", "", kNullPath);
    }
    if (node.frame == 0) {
      auto it = frames_.begin();
      std::advance(it, index);
      return g_variant_new("(@(so))", Reference({it->first, -1}));
    }
    return g_variant_new("(@(so))", Reference({node.frame, index}));
  }
  if (method == "GetChildren") {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(so)"));
    if (node.frame == 0) {
      for (const auto& entry : frames_)
        g_variant_builder_add_value(&builder, Reference({entry.first, -1}));
    } else if (node.item < 0) {
      const int count = ChildCount(node);
      for (int i = 0; i < count; ++i)
        g_variant_builder_add_value(&builder, Reference({node.frame, i}));
    }
    // Passing the builder to this format ends and clears it, so it needs no call to end or free
    // it. An item node adds nothing and gets an empty list.
    return g_variant_new("(a(so))", &builder);
  }
  if (method == "GetIndexInParent") return g_variant_new("(i)", IndexInParent(node));
  if (method == "GetRelationSet") return g_variant_new("(@a(ua(so)))", EmptyArray("(ua(so))"));
  if (method == "GetRole" || method == "GetRoleName" || method == "GetLocalizedRoleName") {
    const guint32 role = RoleNumberOf(node);
    if (method == "GetRole") return g_variant_new("(u)", role);
    return g_variant_new("(s)", RoleName(role));
  }
  if (method == "GetState") return g_variant_new("(@au)", StateWords(node));
  if (method == "GetAttributes") return g_variant_new("(@a{ss})", EmptyArray("{ss}"));
  if (method == "GetApplication") return g_variant_new("(@(so))", Reference({}));
  if (method == "GetInterfaces") {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("as"));
    for (const char* name : InterfacesOf(node)) g_variant_builder_add(&builder, "s", name);
    return g_variant_new("(as)", &builder);
  }
  return nullptr;
}

// Window coordinates count from the frame's corner; parent ones too, the frame being every
// item's parent and the screen the frame's.
TPoint TAtspiBridge::Origin(TNode node, guint32 coord_type) {
  // The result is what gets subtracted from screen positions. For a frame at (100, 50), an item at
  // (600, 394) is at (500, 344) in window or parent coordinates. The frame itself comes out at (0,
  // 0) in window coordinates but keeps its screen position in parent ones.
  if (coord_type == kCoordScreen || (node.item < 0 && coord_type != kCoordWindow)) {
    return TPoint{0, 0};
  }
  const TRect frame = FrameOf(node.frame)->ScreenBounds();
  return TPoint{frame.left, frame.top};
}

GVariant* TAtspiBridge::ComponentCall(TNode node, const std::string& method, GVariant* parameters) {
  if (method == "GetExtents" || method == "GetPosition") {
    guint32 coord_type = 0;
    g_variant_get(parameters, "(u)", &coord_type);
    const TRect extents = ExtentsOf(node);
    const TPoint from = Origin(node, coord_type);
    if (method == "GetPosition") {
      return g_variant_new("(ii)", extents.left - from.x, extents.top - from.y);
    }
    return g_variant_new("((iiii))", extents.left - from.x, extents.top - from.y, extents.Width(),
                         extents.Height());
  }
  if (method == "GetSize") {
    const TRect extents = ExtentsOf(node);
    return g_variant_new("(ii)", extents.Width(), extents.Height());
  }
  if (method == "Contains" || method == "GetAccessibleAtPoint") {
    gint32 x = 0, y = 0;
    guint32 coord_type = 0;
    g_variant_get(parameters, "(iiu)", &x, &y, &coord_type);
    // The point is compared with screen rectangles below. When no point results, Contains answers
    // false and GetAccessibleAtPoint the null reference.
    const std::optional<TPoint> at = Moved(x, y, Origin(node, coord_type));
    if (method == "Contains") {
      return g_variant_new("(b)", gboolean(at && ExtentsOf(node).Contains(*at)));
    }
    if (at && node.item < 0) {
      const std::vector<TAccessibleItem> items = FrameOf(node.frame)->Items();
      // Goes from the last item to the first, so where two overlap the later one is found.
      // Decrementing inside the test lets the unsigned counter stop at 0, and an empty list is
      // never entered.
      for (std::size_t i = items.size(); i-- > 0;) {
        if (items[i].bounds.Contains(*at)) {
          return g_variant_new("(@(so))", Reference({node.frame, int(i)}));
        }
      }
    }
    return g_variant_new("((so))", "", kNullPath);
  }
  // The launcher places and sizes its own window, and nothing in it scrolls.
  if (method == "SetExtents" || method == "SetPosition" || method == "SetSize" ||
      method == "ScrollTo" || method == "ScrollToPoint") {
    return g_variant_new("(b)", FALSE);
  }
  if (method == "GetLayer")
    return g_variant_new("(u)", node.item < 0 ? kLayerWindow : kLayerWidget);
  if (method == "GetMDIZOrder") return g_variant_new("(n)", gint16(0));
  if (method == "GetAlpha") return g_variant_new("(d)", 1.0);
  if (method == "GrabFocus") {
    const bool focusable = node.item >= 0 && (StatesOf(node) & (1u << kStateFocusable)) &&
                           FrameOf(node.frame)->TakesInput();
    // The false asks RunRequests for Focus, where DoAction's true asks for Click. The reply
    // therefore says that the request was accepted, not that the focus has moved.
    if (focusable) requests_.push_back({node.frame, std::size_t(node.item), false});
    return g_variant_new("(b)", gboolean(focusable));
  }
  return nullptr;
}

GVariant* TAtspiBridge::ActionCall(TNode node, const std::string& method, GVariant* parameters) {
  // Answered before the index is read below, because this method carries no arguments to unpack.
  if (method == "GetActions") {
    GVariantBuilder builder;
    g_variant_builder_init(&builder, G_VARIANT_TYPE("a(sss)"));
    g_variant_builder_add(&builder, "(sss)", "click", "", KeyBindingOf(node).c_str());
    return g_variant_new("(a(sss))", &builder);
  }
  // An action that is not there has no name and does nothing, as toolkits answer.
  gint32 index = 0;
  g_variant_get(parameters, "(i)", &index);
  const bool click = index == 0;
  if (method == "GetName" || method == "GetLocalizedName") {
    return g_variant_new("(s)", click ? "click" : "");
  }
  if (method == "GetKeyBinding") {
    // The temporary string lives until the whole expression ends, and the variant copies its text
    // before that.
    return g_variant_new("(s)", click ? KeyBindingOf(node).c_str() : "");
  }
  if (method == "GetDescription") return g_variant_new("(s)", "");
  if (method == "DoAction") {
    // Carried out once the reply is on its way, from the message loop: a click may open a
    // program or the error box, and the tool must not wait for either.
    const bool takes = click && FrameOf(node.frame)->TakesInput();
    if (takes) requests_.push_back({node.frame, std::size_t(node.item), true});
    return g_variant_new("(b)", gboolean(takes));
  }
  return nullptr;
}

}  // namespace dubrel
