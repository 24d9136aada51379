// The launcher's objects on the accessibility bus: one application holding a frame per
// published window, each holding its texts and entries, with the events screen readers follow.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "backends/atspi/atspi_client_limits.h"
#include "backends/atspi/atspi_frame.h"
#include "backends/gio/gio_handles.h"

namespace dubrel {

// A key pressed or released, as the registry hands it to the screen reader.
struct TKeyStroke {
  bool pressed = true;
  unsigned keysym = 0;  // with the modifiers applied
  int keycode = 0;
  unsigned modifiers = 0;
  unsigned time = 0;
  std::string text;  // what the key types, UTF-8, or the key's name where it types nothing
                     // visible
};

class TAtspiBridge {
 public:
  // Connects and registers with the desktop's registry; nullptr when the bus cannot be had.
  static std::unique_ptr<TAtspiBridge> Connect(const std::string& address);
  ~TAtspiBridge();
  TAtspiBridge(const TAtspiBridge&) = delete;
  TAtspiBridge& operator=(const TAtspiBridge&) = delete;

  // Frames are published in the order added; the first frame's name names the application.
  void AddFrame(IAtspiFrame& frame);
  void RemoveFrame(IAtspiFrame& frame);
  // Tells tools which item of the frame now has the keyboard focus.
  void FocusChanged(IAtspiFrame& frame);
  // The frame came on screen: it is the active window, if it takes input.
  void FrameShown(IAtspiFrame& frame);

  // Waits until the descriptor can be read or the bus has something for us, and answers the
  // bus. The message loop waits here instead of in the window system alone.
  void Wait(int descriptor);
  // Carries out the clicks and focus moves tools asked for; what a click throws leaves here.
  void RunRequests();
  bool HasRequests() const { return !requests_.empty(); }
  // Until everything said so far has left for the bus.
  void Flush();

  // Offers the key to the tools that listen to keys through the registry, before the program
  // acts on it; true when one took it. Calls that come meanwhile are answered (the screen
  // reader asks us about the focus before it decides); a registry that does not answer soon
  // is taken to want nothing.
  bool KeyConsumed(const TKeyStroke& key);

 private:
  struct TNode {
    int frame = 0;  // 0 for the application
    int item = -1;  // -1 for the frame itself
  };
  struct TRequest {
    int frame;
    std::size_t item;
    bool click;  // or a focus move
  };

  TAtspiBridge(TGioPtr<GMainContext> context, TGioPtr<GDBusConnection> connection);
  void Register();
  void Embed();

  static std::optional<TNode> ParseNode(const char* node);
  static std::optional<TNode> ParsePath(const char* path);
  std::string PathOf(TNode node) const;
  GVariant* Reference(TNode node) const;
  IAtspiFrame* FrameOf(int id) const;
  bool Exists(TNode node);

  GVariant* Property(TNode node, const char* interface, const char* name);
  GVariant* Call(TNode node, const char* interface, const char* method, GVariant* parameters);
  GVariant* AccessibleCall(TNode node, const std::string& method, GVariant* parameters);
  GVariant* ComponentCall(TNode node, const std::string& method, GVariant* parameters);
  GVariant* ActionCall(TNode node, const std::string& method, GVariant* parameters);
  // Every item's text: what is read out, as a label's text is read.
  GVariant* TextProperty(TNode node, const std::string& name);
  GVariant* TextCall(TNode node, const std::string& method, GVariant* parameters);
  static bool HasText(TNode node) { return node.frame != 0 && node.item >= 0; }
  // Each character's box on the screen, if known for a text of count characters.
  std::vector<TRect> CharacterBoxesOf(TNode node, int count);
  TRect RangeBox(TNode node, int count, int start, int end);

  // The whole tree in one answer, for a tool that comes after us, and its changes.
  GVariant* CacheItem(TNode node);
  GVariant* CacheItems();
  void EmitCacheAdd(int frame);
  void EmitCacheRemove(int frame, int items);

  guint32 RoleNumberOf(TNode node);
  std::vector<const char*> InterfacesOf(TNode node);
  GVariant* ParentOf(TNode node) const;
  int IndexInParent(TNode node) const;
  GVariant* StateWords(TNode node);
  // Where coordinates of the kind count from, in screen pixels.
  TPoint Origin(TNode node, guint32 coord_type);
  TAccessibleRole RoleOf(TNode node);
  std::string NameOf(TNode node);
  std::string DescriptionOf(TNode node);
  unsigned StatesOf(TNode node);
  TRect ExtentsOf(TNode node);
  int ChildCount(TNode node);
  bool Clickable(TNode node);
  std::string KeyBindingOf(TNode node);
  std::string ApplicationName();

  void EmitObjectEvent(TNode node, const char* member, const char* kind, int detail1, int detail2,
                       GVariant* data);
  void EmitFocus(TNode node);
  void EmitWindowEvent(int frame, const char* member);
  // Tells tools what changed in the frame's being active and its focused item.
  void Refresh(int id);
  void RefreshAll();
  static bool Active(IAtspiFrame& frame);

  // The GLib side of the bus: C callbacks that find the bridge in their user data.
  static gchar** Enumerate(GDBusConnection*, const gchar* sender, const gchar* path, gpointer self);
  static GDBusInterfaceInfo** Introspect(GDBusConnection*, const gchar* sender, const gchar* path,
                                         const gchar* node, gpointer self);
  static const GDBusInterfaceVTable* Dispatch(GDBusConnection*, const gchar* sender,
                                              const gchar* path, const gchar* interface,
                                              const gchar* node, gpointer* out_user_data,
                                              gpointer self);
  // A tool that left while its calls waited gets no work done for them.
  static bool AnswerForGone(TAtspiBridge* bridge, const gchar* sender,
                            GDBusMethodInvocation* invocation);
  static void MethodCall(GDBusConnection*, const gchar* sender, const gchar* path,
                         const gchar* interface, const gchar* method, GVariant* parameters,
                         GDBusMethodInvocation* invocation, gpointer self);
  static GVariant* GetProperty(GDBusConnection*, const gchar* sender, const gchar* path,
                               const gchar* interface, const gchar* property, GError** error,
                               gpointer self);
  static gboolean SetProperty(GDBusConnection*, const gchar* sender, const gchar* path,
                              const gchar* interface, const gchar* property, GVariant* value,
                              GError** error, gpointer self);
  static void CacheMethodCall(GDBusConnection*, const gchar* sender, const gchar* path,
                              const gchar* interface, const gchar* method, GVariant* parameters,
                              GDBusMethodInvocation* invocation, gpointer self);
  static void Embedded(GObject* source, GAsyncResult* result, gpointer self);

  TGioPtr<GMainContext> context_;
  TGioPtr<GDBusConnection> connection_;
  TGioPtr<GDBusNodeInfo> interfaces_;
  TClientLimits limits_;
  std::string unique_name_;
  std::string desktop_name_;
  std::string desktop_path_;
  guint subtree_ = 0;
  guint cache_ = 0;
  GCancellable* embedding_ = nullptr;
  int application_id_ = 0;
  int next_frame_id_ = 1;
  std::map<int, IAtspiFrame*> frames_;
  struct TTold {
    bool active = false;
    int focused = -1;  // the item, -1 for none
  };
  std::map<int, TTold> told_;  // by frame, what tools were last told
  std::deque<TRequest> requests_;
};

}  // namespace dubrel
