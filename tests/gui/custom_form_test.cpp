// The showing sequence, centring, and the enter/leave bookkeeping under capture.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "gui/application.h"
#include "gui/custom_form.h"
#include "support/fake_backend.h"

namespace dubrel {
namespace {

using testing::FakeBackend;

// Tests a form on a fake backend: how Show orders its steps, which control lies under the pointer,
// which controls hear that it enters or leaves, and how tab order and alignment are kept. The
// fixture holds one form of 300 by 200 and feeds it pointer events through its window's event
// interface. Probe controls write what they are told into a log shared with the fixture, and the
// order of the entries is what the tests compare.
class PlainForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

// Records what it is told, as "enter A", "leave A".
class Probe : public TControl {
 public:
  using TControl::TControl;
  std::string name;
  // Must be set before the pointer can reach the control, as MouseEnter and MouseLeave write
  // through it without a check.
  std::vector<std::string>* log = nullptr;
  void Paint(TCanvas&) override {}
  void MouseEnter() override { log->push_back("enter " + name); }
  void MouseLeave() override { log->push_back("leave " + name); }
};

// Tells when its size settles, as a label sized to its text would.
class Settling : public TControl {
 public:
  using TControl::TControl;
  bool settled = false;
  void Paint(TCanvas&) override {}
  void UpdateBounds() override { settled = true; }
};

// The order of the members matters: the application is built on the backend, so the backend has to
// be declared first, which also makes it outlive the application.
struct FormFixture : ::testing::Test {
  FakeBackend backend;
  TApplication application{backend};
  PlainForm* form = nullptr;
  std::vector<std::string> log;

  FormFixture() {
    application.CreateForm(form);
    form->SetBounds(0, 0, 300, 200);
  }
  // Takes edges (left, top, right, bottom) and turns them into position and size. Where controls
  // overlap, the one placed later lies on top.
  Probe& Place(const std::string& name, TRect bounds) {
    Probe& probe = form->CreateControl<Probe>();
    probe.name = name;
    probe.log = &log;
    probe.SetBounds(bounds.left, bounds.top, bounds.Width(), bounds.Height());
    probe.SetParent(form);
    return probe;
  }
  IWindowEvents& Events() { return backend.LastWindow().Events(); }
  // No message loop runs in these tests, so the check for a changed control under the pointer is
  // made by hand after each move.
  void MoveTo(int x, int y) {
    Events().MouseMove(0, {x, y});
    form->CheckMouseControl();
  }
};

struct CentreCase {
  TRect monitor;
  int width, height;
  TPoint expected;
};

void PrintTo(const CentreCase& c, std::ostream* os) {
  *os << c.width << "x" << c.height << " on a monitor " << c.monitor.Width() << "x"
      << c.monitor.Height() << " at " << c.monitor.left << "," << c.monitor.top;
}

class Centring : public ::testing::TestWithParam<CentreCase> {};

TEST_P(Centring, TruncatesAndNeverGoesNegative) {
  FakeBackend backend;
  backend.SetScreen({GetParam().monitor, 24, 96});
  TApplication application(backend);
  PlainForm* form = nullptr;
  application.CreateForm(form);
  // The form starts away from the centre, at 5,5, so the expected position can only come from the
  // centring.
  form->SetBounds(5, 5, GetParam().width, GetParam().height);
  form->SetPosition(TPosition::ScreenCenter);
  form->Show();
  EXPECT_EQ(backend.LastWindow().Bounds(), Bounds(GetParam().expected.x, GetParam().expected.y,
                                                  GetParam().width, GetParam().height));
  // Showing uses the request up: once the window is placed, the position reads Designed again.
  EXPECT_EQ(form->Position(), TPosition::Designed);
}

// Half the free space is truncated: (1024 - 605) / 2 is 209.5 and gives 209. A form wider than the
// monitor would get (1024 - 1300) / 2 = -138 and is put at 0. On the second monitor its own left
// edge is added: 1920 + (1920 - 701) / 2 gives 2529.
INSTANTIATE_TEST_SUITE_P(Screens, Centring,
                         ::testing::Values(CentreCase{{0, 0, 1024, 768}, 700, 500, {162, 134}},
                                           CentreCase{{0, 0, 1024, 768}, 605, 474, {209, 147}},
                                           CentreCase{{0, 0, 1024, 768}, 1300, 900, {0, 0}},
                                           CentreCase{{0, 0, 1024, 768}, 0, 0, {512, 384}},
                                           CentreCase{
                                               {1920, 0, 3840, 1080}, 701, 501, {2529, 289}}));

TEST_F(FormFixture, ShowSettlesSizesAndRunsTheShowNotificationBeforeCentringAndMapping) {
  form->SetPosition(TPosition::ScreenCenter);
  Settling& control = form->CreateControl<Settling>();
  control.SetParent(form);
  std::vector<std::string> seen;
  // The handler notes the state at the moment it runs: sizes are settled, but the window is
  // neither centred nor visible. A handler can thus rely on the sizes of controls and still change
  // the form before anyone sees it.
  form->OnShow = [&](TObject&) {
    seen.push_back(control.settled ? "settled" : "unsettled");
    seen.push_back(backend.LastWindow().Visible() ? "visible" : "hidden");
    seen.push_back(backend.LastWindow().Bounds().left == 0 ? "not centred" : "centred");
  };
  form->Show();
  EXPECT_EQ(seen, (std::vector<std::string>{"settled", "hidden", "not centred"}));
  EXPECT_TRUE(backend.LastWindow().Visible());
  // 362 is (1024 - 300) / 2, the free space beside the form on a screen 1024 wide.
  EXPECT_EQ(backend.LastWindow().Bounds().left, 362);
}

TEST_F(FormFixture, AFailingShowNotificationGoesToTheErrorBoxAndTheWindowStillShows) {
  form->SetPosition(TPosition::ScreenCenter);
  // The exception must not leave Show, or the steps after the notification, centring and making
  // the window visible, would be lost.
  form->OnShow = [](TObject&) { throw Exception("outline failed"); };
  // Runs while the box is up, which shows that the error is reported before the window appears and
  // not after.
  backend.SetErrorBoxHandler([&](const TErrorBoxRecord& box) {
    EXPECT_EQ(box.text, "outline failed.");
    EXPECT_FALSE(backend.LastWindow().Visible());
  });
  form->Show();
  EXPECT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_TRUE(backend.LastWindow().Visible());
  EXPECT_EQ(backend.LastWindow().Bounds().left, 362);
}

TEST_F(FormFixture, TheTopmostControlReceivesThePointerAndNothingOutsideTheOutline) {
  Probe& lower = Place("lower", {10, 10, 100, 50});
  Probe& upper = Place("upper", {50, 20, 150, 60});
  // This point lies in both controls, which overlap from 50,20 to 100,50, so the one on top wins.
  EXPECT_EQ(form->ControlAt({60, 30}), &upper);
  EXPECT_EQ(form->ControlAt({20, 30}), &lower);
  EXPECT_EQ(form->ControlAt({200, 150}), nullptr);
  EXPECT_EQ(form->ControlAt({300, 10}), nullptr);  // beyond the window

  auto outline = std::make_unique<TOutline>(300, 200);
  outline->MaskRow(30)[2] = 0xFF;  // only pixels 16..23 of row 30 are visible
  form->SetOutline(std::move(outline));
  EXPECT_EQ(form->ControlAt({20, 30}), &lower);
  // Both controls still cover this point, but the outline does not, so the pointer falls through
  // the form there.
  EXPECT_EQ(form->ControlAt({60, 30}), nullptr);
  EXPECT_TRUE(backend.LastWindow().Shape() != nullptr);
  form->SetOutline(nullptr);
  EXPECT_FALSE(backend.LastWindow().Shape() != nullptr);
}

TEST_F(FormFixture, EnterAndLeaveFollowTheTopmostControlAtIdle) {
  Place("A", {0, 0, 100, 100});
  Place("B", {100, 0, 200, 100});
  MoveTo(10, 10);
  MoveTo(20, 20);  // still A: nothing new
  MoveTo(150, 10);
  // When the pointer leaves the window, the control under it must hear of it as well, although no
  // other control is entered.
  Events().MouseLeave();
  form->CheckMouseControl();
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "leave A", "enter B", "leave B"}));
}

TEST_F(FormFixture, UnderCaptureOnlyTheCapturingControlHearsAnything) {
  Probe& a = Place("A", {0, 0, 100, 100});
  Place("B", {100, 0, 200, 100});
  MoveTo(10, 10);
  form->SetCaptureControl(&a);
  MoveTo(150, 10);  // carried onto B with the button held
  MoveTo(20, 10);   // back onto A
  MoveTo(150, 10);
  // Releasing does not announce B, though the pointer is over it. B is still remembered as the
  // control under the pointer, which is why the log has a "leave B" with no "enter B" before it;
  // only coming back enters it.
  form->SetCaptureControl(nullptr);
  MoveTo(160, 10);  // released on B: B is not entered
  MoveTo(250, 150);
  MoveTo(150, 10);  // left and came back: now B is entered
  EXPECT_EQ(log, (std::vector<std::string>{"enter A", "leave A", "enter A", "leave A", "leave B",
                                           "enter B"}));
}

// The keyboard walks the tab stops by tab order; each control's tab order is its place.
TEST_F(FormFixture, TabOrderMovesOneControlAndKeepsTheOthersInTheirOrder) {
  std::vector<Probe*> probes;
  for (const char* name : {"A", "B", "C", "D", "E", "F"}) {
    probes.push_back(&Place(name, Bounds(0, 0, 10, 10)));
    probes.back()->SetTabStop(true);
  }
  // Joins the names in keyboard order and checks on the way that each control's own TabOrder
  // equals its place in that list.
  auto order = [&] {
    std::string names;
    for (TControl* control : form->KeyboardOrder()) {
      names += static_cast<Probe*>(control)->name;
      EXPECT_EQ(control->TabOrder(), int(names.size()) - 1) << names;
    }
    return names;
  };
  auto probe = [&](char name) { return probes[std::size_t(name - 'A')]; };
  struct Move {
    char control;
    int order;
    const char* expected;
  };
  // Each move starts from the result of the one before. The control is taken out first and the
  // place counted among the rest: moving A to 3 in AFBCDE leaves FBCDE and gives FBCADE. Places
  // out of range go to the nearest end.
  const Move moves[] = {
      {'F', 1, "AFBCDE"},   // back
      {'A', 3, "FBCADE"},   // on
      {'C', 2, "FBCADE"},   // where it is
      {'E', -4, "EFBCAD"},  // before the first
      {'B', 99, "EFCADB"},  // past the last
  };
  for (const Move& move : moves) {
    probe(move.control)->SetTabOrder(move.order);
    EXPECT_EQ(order(), move.expected) << move.control << " to " << move.order;
  }
  // The places after a control that leaves close up.
  probe('C')->SetParent(nullptr);
  EXPECT_EQ(probe('C')->TabOrder(), -1);
  EXPECT_EQ(order(), "EFADB");
  probe('B')->SetTabOrder(1);
  // A control that comes back does not regain its old place; it joins at the end.
  probe('C')->SetParent(form);
  EXPECT_EQ(order(), "EBFADC");
}

TEST_F(FormFixture, ResizingKeepsClientAlignedControlsFillingTheWindow) {
  Probe& filler = form->CreateControl<Probe>();
  filler.log = &log;
  filler.SetAlign(TAlign::Client);
  filler.SetParent(form);
  // Alignment was set before there was a parent, so the control must fill the form as soon as it
  // joins it, without waiting for a resize.
  EXPECT_EQ(filler.BoundsRect(), Bounds(0, 0, 300, 200));
  form->SetClientWidth(620);
  // A negative size is taken as 0, for the window as well as for the control that fills it.
  form->SetClientHeight(-5);
  EXPECT_EQ(filler.BoundsRect(), Bounds(0, 0, 620, 0));
  EXPECT_EQ(backend.LastWindow().Bounds(), Bounds(0, 0, 620, 0));
}

}  // namespace
}  // namespace dubrel
