// Fly-by and click recognition, driven through the window's events and the idle step.
#include <gtest/gtest.h>

#include <cerrno>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "ui/label_test_fixture.h"
#include "ui/rz_form_shape.h"

namespace dubrel::label_tests {
namespace {

// Each own colour differs from kFlyColor, which is what the log goes by when it writes "own" or
// "fly".
constexpr TColor kBrowseColor = 0x0000C0;
constexpr TColor kSetupColor = 0x00C000;
constexpr TColor kTitleColor = 0xC00000;
constexpr TColor kFlyColor = 0x00FFFF;

// The launcher's arrangement: the picture beneath, Browse and a setup entry as link labels
// with fly-by, the title without, and a later entry overlapping the first one's right end.
struct PointerFixture : LabelFixture {
  // Members are initialised in the order of declaration, and that order is the stacking: the
  // picture first and so beneath, later after setup and so above it. Moving these lines changes
  // which label gets the pointer.
  TRzFormShape& surface = PlaceSurface();
  TRzURLLabel& browse = Place<TRzURLLabel>("Browse", 10, 10);
  TRzURLLabel& setup = Place<TRzURLLabel>("Setup", 10, 50);
  TRzLabel& title = Place<TRzLabel>("Title", 10, 90);
  TRzURLLabel& later = Place<TRzURLLabel>("Later", 40, 50);
  std::vector<std::string> log;

  PointerFixture() {
    for (TRzURLLabel* label : {&browse, &setup, &later}) {
      label->SetFlyByEnabled(true);
      label->SetFlyByColor(kFlyColor);
    }
    browse.Font().SetColor(kBrowseColor);
    setup.Font().SetColor(kSetupColor);
    later.Font().SetColor(kSetupColor);
    title.Font().SetColor(kTitleColor);
    // The title gets the fly-by colour but not the switch, so a colour change there would show
    // that the switch was ignored.
    title.SetFlyByColor(kFlyColor);
    browse.OnClick = [this](TObject&) { log.push_back("click browse"); };
    setup.OnClick = [this](TObject&) { log.push_back("click setup"); };
    later.OnClick = [this](TObject&) { log.push_back("click later"); };
    // Follow-ups fail, so no visited colour gets in the way of the fly-by colours.
    backend.RecordingShell().Fail(std::generic_category().message(ENOENT));
  }

  // Runs while the members are still being initialised, so it may use the base fixture's form but
  // none of the labels or the log.
  TRzFormShape& PlaceSurface() {
    TRzFormShape& placed = form->CreateControl<TRzFormShape>();
    placed.SetParent(form);
    return placed;
  }

  // Names that match nothing, "picture" and the empty one among them, give the point on the bare
  // picture. A misspelt place therefore does not fail by itself.
  TPoint At(const std::string& where) {
    if (where == "browse") return Centre(browse);
    // Stays near the left end because later covers the right one. "Setup" is 5 * 8 = 40 wide and
    // reaches from 10 to 50, while later begins at 40; so this gives x = 12, and "overlap" gives x
    // = 42, inside both.
    if (where == "setup") return {setup.Left() + 2, Centre(setup).y};
    if (where == "overlap") return {later.Left() + 2, Centre(later).y};
    if (where == "title") return Centre(title);
    // The bottom of a rectangle lies just outside it, so the last row is one less.
    if (where == "setup-edge") return {setup.Left(), setup.BoundsRect().bottom - 1};
    return {300, 250};  // the bare picture
  }

  // "browse fly", "setup font", ... for every colour change since the last call.
  void NoteColours() {
    // The map is walked in the order of the names, not of events. When one step changes two
    // labels, "later fly" is logged before "setup own", even though the pointer left setup to get
    // there.
    std::map<std::string, TRzLabel*> labels{
        {"browse", &browse}, {"setup", &setup}, {"title", &title}, {"later", &later}};
    for (auto& [name, label] : labels) {
      TColor now = label->Font().Color();
      // A label not seen before starts with a zero entry here, so the first call logs the starting
      // colours as changes.
      if (colours_[name] == now) continue;
      colours_[name] = now;
      log.push_back(name + (now == kFlyColor ? " fly" : " own"));
    }
  }

  // Plays the steps one by one. The pointer and any held button stay as the last step left them.
  void Run(const std::vector<std::string>& steps) {
    // Takes in the starting colours, and the clearing then drops the lines this produced, so the
    // log holds just what the steps cause.
    NoteColours();
    log.clear();
    for (const std::string& step : steps) {
      // Steps such as "cancel" have no place. They get the picture's point, which their actions do
      // not use.
      auto space = step.find(' ');
      std::string action = step.substr(0, space);
      TPoint at = At(space == std::string::npos ? "" : step.substr(space + 1));
      if (action == "move") MoveTo(at);
      // Sent without the idle step, so the label under the pointer has not been looked up yet when
      // the next step comes.
      if (action == "move-no-idle") Events().MouseMove(0, at);
      if (action == "down") Press(at);
      // The second press of a double click arrives as a press with ssDouble in its state.
      if (action == "double") Press(at, TMouseButton::Left, ssLeft | ssDouble);
      if (action == "up") Release(at);
      if (action == "right-down") Press(at, TMouseButton::Right);
      if (action == "right-up") Release(at, TMouseButton::Right);
      if (action == "middle-down") Press(at, TMouseButton::Middle);
      if (action == "middle-up") Release(at, TMouseButton::Middle);
      if (action == "leave-window") LeaveWindow();
      if (action == "cancel") form->CancelMode();
      // Clicks are logged while the step runs and colours after it, so within one step a click
      // comes first.
      NoteColours();
    }
  }

 private:
  std::map<std::string, TColor> colours_;
};

// The log mixes clicks and colour changes in the order noted. Dragging is off unless a case asks
// for it.
struct SequenceCase {
  const char* name;
  std::vector<std::string> steps;
  std::vector<std::string> log;
  bool dragged = false;
};

void PrintTo(const SequenceCase& c, std::ostream* os) { *os << c.name; }

class PointerSequence : public PointerFixture,
                        public ::testing::WithParamInterface<SequenceCase> {};

TEST_P(PointerSequence, GivesTheseColoursAndClicks) {
  Run(GetParam().steps);
  EXPECT_EQ(log, GetParam().log);
  EXPECT_EQ(!Window().Moves().empty(), GetParam().dragged);
  // Each sequence must end with the button released or the capture cancelled, and then neither the
  // window nor the form may hold on to it.
  EXPECT_FALSE(Window().Captured());
  EXPECT_EQ(form->CaptureControl(), nullptr);
}

// A pressed label keeps the pointer to itself, so others are not entered while the button is down.
// Releasing over setup does not enter it either, nor does moving within it; the pointer has to go
// to the picture and come back. A click needs press and release on the same label, but may wander
// off in between.
INSTANTIATE_TEST_SUITE_P(
    Sequences, PointerSequence,
    ::testing::Values(
        SequenceCase{"HoverAndLeave",
                     {"move browse", "move picture", "move setup", "leave-window"},
                     {"browse fly", "browse own", "setup fly", "setup own"}},
        SequenceCase{"Click",
                     {"move browse", "down browse", "up browse", "move picture"},
                     {"browse fly", "click browse", "browse own"}},
        SequenceCase{"HeldOntoAnotherLabelEntersItOnlyAfterLeavingAndReturning",
                     {"move browse", "down browse", "move setup", "up setup", "move setup-edge",
                      "move picture", "move setup"},
                     {"browse fly", "browse own", "setup fly"}},
        SequenceCase{"HeldOffAndBackIsStillAClick",
                     {"move browse", "down browse", "move picture", "move browse", "up browse"},
                     {"browse fly", "browse own", "browse fly", "click browse"}},
        SequenceCase{"ReleasedOffTheLabelIsNoClick",
                     {"move browse", "down browse", "move picture", "up picture", "move browse"},
                     {"browse fly", "browse own", "browse fly"}},
        SequenceCase{"DoubleClickIsOneClick",
                     {"move browse", "down browse", "up browse", "double browse", "up browse"},
                     {"browse fly", "click browse"}},
        SequenceCase{"RightAndMiddleButtonsNeitherClickNorDrag",
                     {"move setup", "right-down setup", "right-up setup", "middle-down setup",
                      "middle-up setup"},
                     {"setup fly"}},
        SequenceCase{"RightReleaseDoesNotEndALeftPress",
                     {"move setup", "down setup", "right-down setup", "right-up setup",
                      "move picture", "up picture"},
                     {"setup fly", "setup own"}},
        SequenceCase{"CancelledCaptureEndsThePressWithoutAClick",
                     {"move browse", "down browse", "cancel", "up browse"},
                     {"browse fly"}},
        SequenceCase{"TitleNeitherChangesColourNorDrags",
                     {"move title", "down title", "up title", "move picture"},
                     {}},
        SequenceCase{"PictureDrags", {"move picture", "down picture", "up picture"}, {}, true},
        SequenceCase{"PressBeforeTheIdleStepSawTheMoveLeavesNoLabelInItsFlyByColour",
                     {"move setup", "move-no-idle browse", "down browse", "up browse", "move setup",
                      "move picture"},
                     {"setup fly", "browse fly", "click browse", "browse own", "setup own"}},
        SequenceCase{"LaterLabelAloneReceivesThePointerInTheOverlap",
                     {"move setup", "move overlap", "down overlap", "up overlap"},
                     {"setup fly", "later fly", "setup own", "click later"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The button is never released here, so this cannot be one of the sequences above, which demand a
// free capture at the end. Browse alone changes: own on setup, nothing on overlap and title, fly
// on the return, own again on setup.
TEST_F(PointerFixture, HeldPressTellsOnlyThePressedLabel) {
  Run({"move browse", "down browse", "move setup", "move overlap", "move title", "move browse",
       "move setup"});
  EXPECT_EQ(log,
            (std::vector<std::string>{"browse fly", "browse own", "browse fly", "browse own"}));
  EXPECT_TRUE(Window().Captured());
  EXPECT_EQ(form->CaptureControl(), &browse);
}

TEST_F(PointerFixture, OnlyTheTextPassTakesTheFlyByColour) {
  setup.SetTextStyle(tsShadow);
  setup.SetShadowColor(clBlack);
  setup.SetTransparent(true);
  MoveTo(At("setup"));
  std::vector<testing::CanvasOp> passes;
  for (const testing::CanvasOp& op : testing::PaintAll(Window()).Labels()) {
    // The other labels are painted as well, so the passes are picked by their text.
    if (op.text == "Setup") passes.push_back(op);
  }
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_EQ(passes[0].color, clBlack);
  EXPECT_EQ(passes[1].color, kFlyColor);
}

// The own colour is kept from the moment of entering. Neither the teal of the new font nor the
// changed fly-by colour may replace it on leaving.
TEST_F(PointerFixture, LeavingRestoresTheColourFromEnteringWhateverHappenedMeanwhile) {
  MoveTo(At("setup"));
  TFont other;
  other.SetColor(clTeal);
  setup.Font().Assign(other);
  setup.SetFlyByColor(clGray);
  MoveTo(At("picture"));
  EXPECT_EQ(setup.Font().Color(), kSetupColor);
}

TEST_F(PointerFixture, FlyByActsOnlyWhenEnabledAtEnteringAndLeaving) {
  setup.SetFlyByEnabled(false);
  MoveTo(At("setup"));
  setup.SetFlyByEnabled(true);  // from the next entering on
  EXPECT_EQ(setup.Font().Color(), kSetupColor);
  MoveTo(At("picture"));
  EXPECT_EQ(setup.Font().Color(), kSetupColor);

  MoveTo(At("setup"));
  // Switched off before the pointer leaves, so nothing is restored and the label stays in its
  // fly-by colour.
  setup.SetFlyByEnabled(false);
  MoveTo(At("picture"));
  EXPECT_EQ(setup.Font().Color(), kFlyColor);
}

// The "setup-edge" point is the leftmost column of the last row, a corner of the rectangle, so the
// cursor must follow the bounds and not the drawn letters.
TEST_F(PointerFixture, LinkLabelsShowTheHandAcrossTheirWholeRectangle) {
  struct {
    const char* where;
    TCursor cursor;
  } cases[] = {{"browse", TCursor::Hand},
               {"setup-edge", TCursor::Hand},
               {"title", TCursor::Arrow},
               {"picture", TCursor::Arrow}};
  for (const auto& c : cases) {
    MoveTo(At(c.where));
    EXPECT_EQ(Window().Cursor(), c.cursor) << c.where;
  }
}

}  // namespace
}  // namespace dubrel::label_tests
