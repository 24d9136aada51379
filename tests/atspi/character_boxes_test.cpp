// Each character of an entry has its own box: the extents of one or a range, the character at
// a point, and the characters a rectangle meets, in screen and window coordinates.
#include <gtest/gtest.h>

#include <tuple>

#include "backends/gio/gio_handles.h"
#include "bus_fixture.h"

namespace dubrel {
namespace {

// Asks for the geometry of one entry whose characters have known boxes and of one without, through
// the bridge's Text calls. The tool's thread only collects numbers and strings; the expectations
// run after ServeWhile returns. All expected values follow from the frame's origin at (300, 200)
// and from boxes 10 wide and 20 high that start at (322, 250).
constexpr guint32 kScreen = 0, kWindow = 1;

TEST(CharacterBoxes, ExtentsOffsetsAndRangesComeFromEachCharacter) {
  TPrivateBus bus;
  std::unique_ptr<TAtspiBridge> bridge = TAtspiBridge::Connect(bus.Address());
  ASSERT_TRUE(bridge);
  std::unique_ptr<TFakeFrame> menu = MenuFrame();  // "Install": 7 boxes from x = 322
  bridge->AddFrame(*menu);
  using TBox = std::tuple<gint32, gint32, gint32, gint32>;
  std::vector<TBox> extents;
  std::vector<gint32> offsets;
  std::vector<std::string> ranges;
  ServeWhile(*bridge, bus, [&](GDBusConnection* tool) {
    const std::string name = BridgeName(tool);
    const auto call = [&](const char* path, const char* method, GVariant* arguments) {
      return TGioPtr<GVariant>(g_dbus_connection_call_sync(
          tool, name.c_str(), path, "org.a11y.atspi.Text", method, arguments, nullptr,
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr));
    };
    const char* install = "/org/a11y/atspi/accessible/f1i1";
    const char* other = "/org/a11y/atspi/accessible/f1i2";  // no boxes known
    const auto box = [&](const char* path, const char* method, GVariant* arguments) {
      TBox got{};
      TGioPtr<GVariant> reply = call(path, method, arguments);
      g_variant_get(reply.get(), "(iiii)", &std::get<0>(got), &std::get<1>(got), &std::get<2>(got),
                    &std::get<3>(got));
      extents.push_back(got);
    };
    // Character 2 starts at 322 + 2 * 10 = 342 on the screen, and at 342 - 300 = 42 in the window.
    // The range 1 to 4 leaves out its end, so it is three boxes wide, 30; an end of -1 reaches to
    // the last character, 70 wide.
    box(install, "GetCharacterExtents", g_variant_new("(iu)", 2, kScreen));
    box(install, "GetCharacterExtents", g_variant_new("(iu)", 2, kWindow));
    box(install, "GetRangeExtents", g_variant_new("(iiu)", 1, 4, kScreen));
    box(install, "GetRangeExtents", g_variant_new("(iiu)", 0, -1, kScreen));
    // Without character boxes the answer is the box of the whole entry.
    box(other, "GetCharacterExtents", g_variant_new("(iu)", 2, kScreen));
    // The right edge is outside: x = 391 still hits character 6, which covers 382 to 391, while
    // 392 hits nothing. The last point is one pixel above the boxes. A miss gives -1.
    for (auto [x, y] : {std::pair{345, 255}, {322, 250}, {391, 269}, {392, 255}, {345, 249}}) {
      TGioPtr<GVariant> reply =
          call(install, "GetOffsetAtPoint", g_variant_new("(iiu)", x, y, kScreen));
      gint32 offset = 0;
      g_variant_get(reply.get(), "(i)", &offset);
      offsets.push_back(offset);
    }
    // A rectangle over "sta", in window coordinates.
    TGioPtr<GVariant> reply = call(install, "GetBoundedRanges",
                                   g_variant_new("(iiiiuuu)", 45, 55, 25, 5, kWindow, 0u, 0u));
    GVariantIter* iter = nullptr;
    g_variant_get(reply.get(), "(a(iisv))", &iter);
    gint32 start = 0, end = 0;
    const gchar* text = nullptr;
    GVariant* attributes = nullptr;
    while (g_variant_iter_next(iter, "(ii&sv)", &start, &end, &text, &attributes)) {
      ranges.push_back(std::to_string(start) + "-" + std::to_string(end) + " " + text);
      // The iterator hands out a new reference to the attributes at each step, unlike the text,
      // which stays the reply's.
      g_variant_unref(attributes);
    }
    g_variant_iter_free(iter);
  });
  EXPECT_EQ(extents, (std::vector<TBox>{{342, 250, 10, 20},
                                        {42, 50, 10, 20},
                                        {332, 250, 30, 20},
                                        {322, 250, 70, 20},
                                        {320, 300, 110, 20}}));
  EXPECT_EQ(offsets, (std::vector<gint32>{2, 0, 6, -1, -1}));
  // The rectangle covers x from 345 up to 370 on the screen, which meets the boxes at 342, 352 and
  // 362: characters 2, 3 and 4, with 5 as the excluded end.
  EXPECT_EQ(ranges, std::vector<std::string>{"2-5 sta"});
}

}  // namespace
}  // namespace dubrel
