// Labels' designed values, property effects, measuring and drawing passes.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "support/printing.h"
#include "ui/label_test_fixture.h"

namespace dubrel::label_tests {
namespace {

using testing::CanvasOp;

// The fake measurer gives 8 pixels per byte; this height gives a 20-pixel cell.
constexpr int kFontHeight = -16;
// The expected sizes below are written as kCell plus or minus a shadow depth, so this has to
// change together with kFontHeight.
constexpr int kCell = 20;

// Builds the font apart from the label and hands it over in one Assign, so the label gets a single
// font change instead of three. The tests also use this as the event that makes a label measure
// itself again.
void AssignFont(TRzLabel& label, TColor color = clBlack) {
  TFont font;
  font.SetName("Kai");
  font.SetHeight(kFontHeight);
  font.SetColor(color);
  label.Font().Assign(font);
}

// Turns values of different types into text so that they fit one table. Both columns must pass the
// same type, since a bool and an int print differently; hence the explicit bool(...),
// std::string(...) and TFontStyles(...) in the rows.
template <class T>
std::string Shown(const T& value) {
  return ::testing::PrintToString(value);
}

// What a new label of each kind shows of each property.
TEST_F(LabelFixture, NewLabelsStartFromTheirDesignedValues) {
  // The test sets no property and no parent on either label, so the table sees what creation alone
  // gives.
  TRzLabel& styled = form->CreateControl<TRzLabel>();
  TRzURLLabel& link = form->CreateControl<TRzURLLabel>();
  // The actual values are read while the table is being built, before the first comparison. The
  // measured row expects a width of 8 because the empty caption is measured as one space of 8
  // pixels.
  const struct {
    const char* property;
    std::string actual;
    std::string expected;
  } cases[] = {
      {"Caption", Shown(styled.Caption()), Shown(std::string())},
      {"AutoSize", Shown(styled.AutoSize()), Shown(true)},
      {"Transparent", Shown(styled.Transparent()), Shown(false)},
      {"Color", Shown(styled.Color()), Shown(form->Color())},
      {"TextStyle", Shown(styled.TextStyle()), Shown(tsNormal)},
      {"ShadowColor", Shown(styled.ShadowColor()), Shown(clBtnShadow)},
      {"HighlightColor", Shown(styled.HighlightColor()), Shown(clBtnHighlight)},
      {"ShadowDepth", Shown(styled.ShadowDepth()), Shown(2)},
      {"FlyByEnabled", Shown(styled.FlyByEnabled()), Shown(false)},
      {"FlyByColor", Shown(styled.FlyByColor()), Shown(clHighlight)},
      {"Hint", Shown(styled.Hint()), Shown(std::string())},
      {"OnClick set", Shown(bool(styled.OnClick)), Shown(false)},
      {"Cursor", Shown(styled.Cursor()), Shown(TCursor::Arrow)},
      {"Font.Name", Shown(styled.Font().Name()), Shown(std::string(TFont::kDefaultName))},
      {"Font.Color", Shown(styled.Font().Color()), Shown(clWindowText)},
      {"Font.Style", Shown(styled.Font().Style()), Shown(TFontStyles(0))},
      // One space in the default font.
      {"measured", Shown(Measured(styled)),
       Shown(Bounds(0, 0, 8, testing::FakeTextMeasurer::CellHeight(TFont())))},
      {"link URL", Shown(link.URL()), Shown(std::string())},
      {"link Visited", Shown(link.Visited()), Shown(false)},
      {"link VisitedColor", Shown(link.VisitedColor()), Shown(clPurple)},
      {"link UnvisitedColor", Shown(link.UnvisitedColor()), Shown(clHighlight)},
      {"link Font.Color", Shown(link.Font().Color()), Shown(clHighlight)},
      {"link Font.Style", Shown(link.Font().Style()), Shown(TFontStyles(fsUnderline))},
      {"link TextStyle", Shown(link.TextStyle()), Shown(tsNormal)},
      {"link Cursor", Shown(link.Cursor()), Shown(TCursor::Hand)},
  };
  // EXPECT rather than ASSERT lets one run report each property that differs, by its name.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected) << c.property;
}

// Caption, style and depth go in; width and height are the size expected after measuring. The
// position is not part of a case, because measuring must leave the top left corner at 30, 40.
struct SizeCase {
  const char* caption;
  int style;
  int depth;
  int width;
  int height;
};

// googletest finds this overload through the namespace of its argument, so it has to stay beside
// the struct. The caption is quoted to keep empty ones visible in the output.
void PrintTo(const SizeCase& c, std::ostream* os) {
  *os << testing::Quoted(c.caption) << " in style " << c.style << " depth " << c.depth;
}

class MeasuredSize : public LabelFixture, public ::testing::WithParamInterface<SizeCase> {};

// Style and depth do not measure by themselves, so they are set before the caption and the font,
// which do. The font comes last because the expected sizes hold for its cell. With an empty
// caption SetCaption changes nothing, and the font alone brings the measuring about.
TEST_P(MeasuredSize, FollowsCaptionStyleAndDepthFromTheTopLeft) {
  const SizeCase& c = GetParam();
  TRzLabel& label = Place<TRzLabel>("", 30, 40);
  label.SetTextStyle(c.style);
  label.SetShadowDepth(c.depth);
  label.SetCaption(c.caption);
  AssignFont(label);
  EXPECT_EQ(Measured(label), Bounds(30, 40, c.width, c.height));
}

// "Menu" is 4 bytes, so 4 * 8 = 32 wide. A shadow adds its depth to both sides: depth 4 gives 36
// by 24, depth -2 gives 30 by 18. Raised and recessed text keeps the plain size. Just the low byte
// of a style counts: 259 is 256 + 3 and measures like tsShadow, 256 has the low byte 0 and
// measures like tsNormal. With INT_MAX as depth, the width stops at INT_MAX - 30, so that left
// plus width still fits an int.
INSTANTIATE_TEST_SUITE_P(
    Styles, MeasuredSize,
    ::testing::Values(
        SizeCase{"Menu", tsNormal, 4, 32, kCell}, SizeCase{"Menu", tsRaised, 4, 32, kCell},
        SizeCase{"Menu", tsRecessed, 4, 32, kCell}, SizeCase{"Menu", tsShadow, 4, 36, kCell + 4},
        SizeCase{"Menu", tsShadow, 0, 32, kCell}, SizeCase{"Menu", tsShadow, -2, 30, kCell - 2},
        SizeCase{"Menu", 259, 4, 36, kCell + 4}, SizeCase{"Menu", 256, 4, 32, kCell},
        SizeCase{"Menu", 4, 4, 32, kCell},
        // Prefixes are not measured; an empty or prefix-only caption is a space.
        SizeCase{"A&B", tsNormal, 0, 16, kCell}, SizeCase{"", tsNormal, 4, 8, kCell},
        SizeCase{"", tsShadow, 4, 12, kCell + 4}, SizeCase{"&", tsNormal, 0, 8, kCell},
        SizeCase{"&&", tsNormal, 0, 8, kCell},
        // Depths beyond the text leave nothing, never a negative size;
        // huge ones stop where coordinates end.
        SizeCase{"Menu", tsShadow, -100, 0, 0},
        SizeCase{"Menu", tsShadow, INT_MAX, INT_MAX - 30, INT_MAX - 40}));

// Setting style or depth leaves the old size standing until something else causes a measuring, so
// each step here checks the size around such a trigger.
TEST_F(LabelFixture, StyleAndDepthTakeEffectOnSizeAtTheNextFontOrCaptionChange) {
  TRzLabel& label = Place<TRzLabel>("Menu", 30, 40);
  AssignFont(label);
  label.SetTextStyle(tsShadow);
  label.SetShadowDepth(4);
  EXPECT_EQ(Measured(label), Bounds(30, 40, 32, kCell));
  // This font differs from the one in force in its colour alone, and that is enough to measure
  // again: 32 + 4 by 20 + 4.
  AssignFont(label, clTeal);
  EXPECT_EQ(Measured(label), Bounds(30, 40, 36, kCell + 4));
  // The new depth is picked up by the caption change that follows: 5 * 8 + 1 = 41 wide and 20 + 1
  // high.
  label.SetShadowDepth(1);
  label.SetCaption("Menus");
  EXPECT_EQ(Measured(label), Bounds(30, 40, 41, kCell + 1));
}

// A window moved to a screen of another dpi measures every label again, with its style and
// depth as they are.
TEST_F(LabelFixture, TextMetricsChangedMeasuresEveryLabelAgain) {
  TRzLabel& title = Place<TRzLabel>("Menu", 30, 40);
  TRzURLLabel& entry = Place<TRzURLLabel>("Go", 30, 80);
  AssignFont(title);
  AssignFont(entry);
  title.SetTextStyle(tsShadow);
  title.SetShadowDepth(2);
  // The shadow was set after the font, so it is not in the size yet. This makes sure that the
  // growth checked below comes from the event.
  EXPECT_EQ(Measured(title).Width(), 32);
  // A wider byte stands in for the new dpi and has no effect until the event arrives. Then "Menu"
  // takes 4 * 9 + 2 = 38 and "Go" 2 * 9 = 18, while the cell height stays as it was.
  backend.Measurer().byte_width = 9;
  Events().TextMetricsChanged();
  EXPECT_EQ(Measured(title), Bounds(30, 40, 38, kCell + 2));
  EXPECT_EQ(Measured(entry), Bounds(30, 80, 18, kCell));
}

TEST_F(LabelFixture, LoadedMeasuresOverTheDesignedSize) {
  // Created by hand instead of through Place, so that loading begins before the caption, font and
  // bounds are set.
  TRzURLLabel& label = form->CreateControl<TRzURLLabel>();
  label.SetParent(form);
  label.BeginLoading();
  // Counted after loading has begun, so that any measuring during creation or parenting does not
  // disturb the comparison.
  int measured_before = backend.Measurer().calls;
  label.SetCaption("Exit");
  AssignFont(label);
  label.SetTextStyle(tsShadow);
  label.SetShadowDepth(1);
  // The designed size differs on purpose from the measured one, 4 * 8 + 1 = 33 by 20 + 1 = 21.
  // Loaded must replace the 45 by 22 and keep the position.
  label.SetBounds(500, 376, 45, 22);
  EXPECT_EQ(backend.Measurer().calls, measured_before);  // nothing measured while loading
  label.Loaded();
  EXPECT_EQ(Measured(label), Bounds(500, 376, 33, kCell + 1));
  // Several changes were made while loading, yet they are paid for with one measuring at the end.
  EXPECT_EQ(backend.Measurer().calls, measured_before + 1);
}

TEST_F(LabelFixture, TheFirstShowingIsOneCompletePaintWithEveryLabelAlreadyMeasured) {
  TRzURLLabel& label = Place<TRzURLLabel>("Menu", 30, 40);
  AssignFont(label);
  application.Run();  // shows the form, paints, and ends with nothing left to do
  // One area covering the whole 400 by 300 form is expected. A label that changed its size during
  // the paint would ask for a further one.
  EXPECT_EQ(Window().PaintedAreas(), std::vector<TRect>{Bounds(0, 0, 400, 300)});
  EXPECT_TRUE(Window().Invalidated().empty());
  EXPECT_EQ(label.BoundsRect(), Bounds(30, 40, 32, kCell));
}

// A setter given the value in force must do nothing; any other value repaints.
struct EffectCase {
  const char* property;
  std::function<void(TRzURLLabel&)> same;
  std::function<void(TRzURLLabel&)> differs;
};

// The two functions have no readable form, so a failing case is shown by its property name.
void PrintTo(const EffectCase& c, std::ostream* os) { *os << c.property; }

class PropertyEffect : public LabelFixture, public ::testing::WithParamInterface<EffectCase> {};

// Runs both setters on the same label. The first must leave everything as it was, so the second
// still starts from the initial values.
TEST_P(PropertyEffect, RepaintsOnlyOnChange) {
  TRzURLLabel& label = Place<TRzURLLabel>("Menu", 30, 40);
  form->Show();  // before the first showing nothing is repainted: it paints everything
  // Taken before the change, because a longer caption or another font can give the label new
  // bounds. The old rectangle has to be among the repainted areas; others may be there too.
  TRect bounds = label.BoundsRect();
  // Showing the form may leave areas of its own, which would make the check for an empty list
  // fail.
  Window().ClearInvalidated();
  GetParam().same(label);
  EXPECT_TRUE(Window().Invalidated().empty());
  GetParam().differs(label);
  EXPECT_NE(std::find(Window().Invalidated().begin(), Window().Invalidated().end(), bounds),
            Window().Invalidated().end());
}

// The first function of each case repeats what a new label already has, so a changed default must
// be changed here as well. Style 256 counts as the value in force because its low byte is 0, the
// same as tsNormal. The property names become part of the test names, so they must be unique and
// made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Properties, PropertyEffect,
    ::testing::Values(EffectCase{"Caption", [](auto& l) { l.SetCaption("Menu"); },
                                 [](auto& l) { l.SetCaption("Menus"); }},
                      EffectCase{"TextStyle", [](auto& l) { l.SetTextStyle(256); },
                                 [](auto& l) { l.SetTextStyle(tsRaised); }},
                      EffectCase{"ShadowColor", [](auto& l) { l.SetShadowColor(clBtnShadow); },
                                 [](auto& l) { l.SetShadowColor(clBlack); }},
                      EffectCase{"HighlightColor",
                                 [](auto& l) { l.SetHighlightColor(clBtnHighlight); },
                                 [](auto& l) { l.SetHighlightColor(clWhite); }},
                      EffectCase{"ShadowDepth", [](auto& l) { l.SetShadowDepth(2); },
                                 [](auto& l) { l.SetShadowDepth(4); }},
                      EffectCase{"FlyByEnabled", [](auto& l) { l.SetFlyByEnabled(false); },
                                 [](auto& l) { l.SetFlyByEnabled(true); }},
                      EffectCase{"FlyByColor", [](auto& l) { l.SetFlyByColor(clHighlight); },
                                 [](auto& l) { l.SetFlyByColor(clGray); }},
                      EffectCase{"Transparent", [](auto& l) { l.SetTransparent(false); },
                                 [](auto& l) { l.SetTransparent(true); }},
                      EffectCase{"Color", [](auto& l) { l.SetColor(clBtnFace); },
                                 [](auto& l) { l.SetColor(clWhite); }},
                      EffectCase{"Font", [](auto& l) { l.Font().SetColor(clHighlight); },
                                 [](auto& l) { l.Font().SetStyle(fsBold); }},
                      EffectCase{"Visited", [](auto& l) { l.SetVisited(false); },
                                 [](auto& l) { l.SetVisited(true); }},
                      EffectCase{"VisitedColor", [](auto& l) { l.SetVisitedColor(clPurple); },
                                 [](auto& l) { l.SetVisitedColor(clTeal); }},
                      EffectCase{"UnvisitedColor",
                                 [](auto& l) { l.SetUnvisitedColor(clHighlight); },
                                 [](auto& l) { l.SetUnvisitedColor(clTeal); }}),
    [](const auto& info) { return std::string(info.param.property); });

// Each of the three setters picks the colour afresh from the visited state and writes it into the
// font, which the steps below follow in turn.
TEST_F(LabelFixture, VisitedStateChoosesTheFontColour) {
  TRzURLLabel& label = Place<TRzURLLabel>("Menu", 30, 40);
  label.SetUnvisitedColor(clTeal);
  EXPECT_EQ(label.Font().Color(), clTeal);
  label.SetVisited(true);
  EXPECT_EQ(label.Font().Color(), clPurple);
  label.SetVisitedColor(clGray);
  EXPECT_EQ(label.Font().Color(), clGray);
  // A colour written straight into the font lasts until the next choice, which overwrites it.
  label.Font().SetColor(clBlack);
  label.SetUnvisitedColor(clWhite);  // the choice is made again, and it is the visited one
  EXPECT_EQ(label.Font().Color(), clGray);
  // White was stored while the label was visited and had no visible effect then; it comes into
  // force now.
  label.SetVisited(false);
  EXPECT_EQ(label.Font().Color(), clWhite);
}

// One drawing of the text: its offset from the label's top left corner, and its colour.
struct Pass {
  int dx;
  int dy;
  TColor color;
};

// The passes are listed in drawing order, so the last one ends up on top.
struct PassCase {
  int style;
  int depth;
  std::vector<Pass> passes;
};

void PrintTo(const PassCase& c, std::ostream* os) {
  *os << "style " << c.style << " depth " << c.depth;
}

// Shadow and text get different colours, so that passes in the wrong order cannot go unnoticed.
constexpr TColor kShadow = 0x030201;
constexpr TColor kText = 0x0C0B0A;

class Passes : public LabelFixture, public ::testing::WithParamInterface<PassCase> {};

// The caption "A&B" must be drawn as "AB" with the underline at index 1, the character that
// followed the prefix.
TEST_P(Passes, DrawInOrderAtTheirOffsetsInsideTheClip) {
  TRzLabel& label = Place<TRzLabel>("A&B", 30, 40);
  AssignFont(label, kText);
  // Without a background fill, the first operation after the label's clip can be expected to be
  // text.
  label.SetTransparent(true);
  label.SetShadowColor(kShadow);
  label.SetTextStyle(GetParam().style);
  label.SetShadowDepth(GetParam().depth);
  // Style and depth were set after the font and are not in the size yet. Loaded measures again, so
  // that the bounds used as the clip allow for the shadow.
  label.Loaded();

  testing::RecordingCanvas canvas = testing::PaintAll(Window());
  std::vector<CanvasOp> drawn = canvas.Labels();
  // Must stop the test on a mismatch, because the loop indexes the expected passes by the number
  // of drawn ones.
  ASSERT_EQ(drawn.size(), GetParam().passes.size());
  for (std::size_t i = 0; i < drawn.size(); ++i) {
    const Pass& pass = GetParam().passes[i];
    SCOPED_TRACE(i);
    EXPECT_EQ(drawn[i].rect.left, 30 + pass.dx);
    EXPECT_EQ(drawn[i].rect.top, 40 + pass.dy);
    EXPECT_EQ(drawn[i].color, pass.color);
    EXPECT_EQ(drawn[i].text, "AB");
    EXPECT_EQ(drawn[i].underline_at, 1);
    EXPECT_EQ(drawn[i].font_height, kFontHeight);
  }
  // The passes are painted under the label's own clip, with nothing filled.
  auto clip = std::find_if(canvas.ops.begin(), canvas.ops.end(), [&](const CanvasOp& op) {
    // Other clips may be recorded for the window, so the one wanted is recognised by the label's
    // rectangle.
    return op.kind == "Clip" && op.rect == label.BoundsRect();
  });
  // The iterator is advanced and dereferenced next, which would be invalid at the end of the list.
  ASSERT_NE(clip, canvas.ops.end());
  EXPECT_EQ(std::next(clip)->kind, "Label");
}

// Raised and recessed passes stay one pixel off whatever the depth, and differ in which colour
// goes to which corner. A shadow of depth 0 still takes two passes, one upon the other. The low
// byte decides again: 257 gives 1 and draws as raised, -253 gives 256 - 253 = 3 and draws as
// shadow, while -1 gives 255, which is no style and leaves the plain pass.
INSTANTIATE_TEST_SUITE_P(
    Styles, Passes,
    ::testing::Values(
        PassCase{tsNormal, 4, {{0, 0, kText}}},
        PassCase{tsRaised, 4, {{1, 1, kShadow}, {-1, -1, clBtnHighlight}, {0, 0, kText}}},
        PassCase{tsRecessed, 4, {{1, 1, clBtnHighlight}, {-1, -1, kShadow}, {0, 0, kText}}},
        PassCase{tsShadow, 4, {{4, 4, kShadow}, {0, 0, kText}}},
        PassCase{tsShadow, -2, {{-2, -2, kShadow}, {0, 0, kText}}},
        PassCase{tsShadow, 0, {{0, 0, kShadow}, {0, 0, kText}}}, PassCase{4, 4, {{0, 0, kText}}},
        PassCase{255, 4, {{0, 0, kText}}}, PassCase{256, 4, {{0, 0, kText}}},
        PassCase{257, 4, {{1, 1, kShadow}, {-1, -1, clBtnHighlight}, {0, 0, kText}}},
        PassCase{259, 4, {{4, 4, kShadow}, {0, 0, kText}}},
        PassCase{-253, 4, {{4, 4, kShadow}, {0, 0, kText}}}, PassCase{-1, 4, {{0, 0, kText}}}));

// A low byte of 128 to 255 is no style, read as a byte without its sign, whatever stands
// above it.
TEST_F(LabelFixture, StylesWithALowByteFrom128To255DrawOnePlainPass) {
  TRzLabel& label = Place<TRzLabel>("Menu", 30, 40);
  AssignFont(label, kText);
  label.SetTransparent(true);
  // A depth other than 0 makes a style mistaken for a shadow visible as a second, shifted pass.
  label.SetShadowDepth(4);
  label.Loaded();
  for (int low = 128; low <= 255; ++low) {
    // The three values share their low byte: for 128 they are 128, 384 and -384, and -384 + 512 is
    // 128 again.
    for (int style : {low, low + 256, low - 512}) {
      label.SetTextStyle(style);
      std::vector<CanvasOp> drawn = testing::PaintAll(Window()).Labels();
      ASSERT_EQ(drawn.size(), 1u) << "style " << style;
      EXPECT_EQ(drawn[0].rect.left, 30) << "style " << style;
      EXPECT_EQ(drawn[0].color, kText) << "style " << style;
    }
  }
}

TEST_F(LabelFixture, OpaqueLabelFillsItsRectangleWithItsColourFirst) {
  TRzLabel& label = Place<TRzLabel>("Menu", 30, 40);
  // A colour of its own, set explicitly, lets the fill be told by colour as well as by rectangle.
  label.SetColor(clWhite);
  testing::RecordingCanvas canvas = testing::PaintAll(Window());
  auto fill = std::find_if(canvas.ops.begin(), canvas.ops.end(), [&](const CanvasOp& op) {
    return op.kind == "FillRect" && op.rect == label.BoundsRect();
  });
  ASSERT_NE(fill, canvas.ops.end());
  EXPECT_EQ(fill->color, clWhite);
  // The text must come straight after the fill; in the other order the fill would cover it.
  EXPECT_EQ(std::next(fill)->kind, "Label");

  label.SetTransparent(true);
  canvas = testing::PaintAll(Window());
  EXPECT_EQ(std::count_if(canvas.ops.begin(), canvas.ops.end(),
                          [](const CanvasOp& op) { return op.kind == "FillRect"; }),
            1);  // the form's background only
}

TEST_F(LabelFixture, CaptionsWithoutGlyphsDrawNothing) {
  for (const char* caption : {"", "&"}) {
    TRzURLLabel& label = Place<TRzURLLabel>(caption, 30, 40);
    // The shadow style would normally draw two passes, so this checks that neither is drawn,
    // though such a caption is still measured as a space.
    label.SetTextStyle(tsShadow);
    label.SetTransparent(true);
    EXPECT_TRUE(testing::PaintAll(Window()).Labels().empty()) << caption;
    // Takes the label off the form, so that the next round paints its own label alone.
    label.SetParent(nullptr);
  }
}

}  // namespace
}  // namespace dubrel::label_tests
