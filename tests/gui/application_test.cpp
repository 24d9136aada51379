// The error display's text and caption rules, and the message loop's catching.
#include <gtest/gtest.h>

#include "base/exception.h"
#include "gui/application.h"
#include "gui/custom_form.h"
#include "support/fake_backend.h"
#include "support/printing.h"

namespace dubrel {
namespace {

using testing::FakeBackend;

// Drives a TApplication on a fake backend that records error boxes and windows, so the tests can
// read what a user would have seen. Exceptions reach the application in two ways: handed straight
// to ShowException or HandleException, or thrown from posted handlers while Run works through the
// queue. Each test makes its backend first and the application on top of it, so the backend is
// destroyed last. This form adds nothing to TCustomForm; it is just something for CreateForm to
// create.
class PlainForm : public TCustomForm {
 public:
  using TCustomForm::TCustomForm;
};

struct BoxTextCase {
  std::string message;
  std::string shown;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// BoxTextCase; otherwise a failing case is printed as raw bytes.
void PrintTo(const BoxTextCase& c, std::ostream* os) {
  *os << testing::Quoted(c.message) << " shows " << testing::Quoted(c.shown);
}

class ErrorBoxText : public ::testing::TestWithParam<BoxTextCase> {};

// The last character decides: one above '.' (46) gets a full stop, while '.' itself and those
// below it, such as a blank (32), a line break (10) or ')' (41), leave the text alone. The Chinese
// message ends in byte 0xB6, which must count as above '.', so a comparison of bytes has to be
// unsigned.
TEST_P(ErrorBoxText, GetsAFullStopOnlyAfterCharactersAboveIt) {
  FakeBackend backend;
  TApplication application(backend);
  application.ShowException(Exception(GetParam().message));
  ASSERT_EQ(backend.ErrorBoxes().size(), 1u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, GetParam().shown);
}

INSTANTIATE_TEST_SUITE_P(
    Messages, ErrorBoxText,
    ::testing::Values(BoxTextCase{"Stream read error", "Stream read error."},
                      BoxTextCase{"Version 2", "Version 2."},
                      BoxTextCase{"Already stopped.", "Already stopped."},
                      BoxTextCase{"ends in a blank ", "ends in a blank "},
                      BoxTextCase{"ends in a line break\n", "ends in a line break\n"},
                      BoxTextCase{"(.)", "(.)"},  // ')' lies below '.'
                      BoxTextCase{"a/", "a/."},   // '/' lies just above it
                      BoxTextCase{"找不到文件", "找不到文件."}, BoxTextCase{"", ""}));

TEST(ErrorBox, CaptionIsTheApplicationTitleCutTo255Bytes) {
  FakeBackend backend;
  TApplication application(backend);
  application.SetTitle("安装引导");
  application.ShowException(Exception("x"));
  application.SetTitle(std::string(300, 'T'));
  application.ShowException(Exception("x"));
  application.SetTitle("");
  application.ShowException(Exception("x"));
  // 86 three-byte characters: byte 255 ends the 85th, byte 256 would split the 86th.
  std::string chinese;
  for (int i = 0; i < 86; ++i) chinese += "引";
  application.SetTitle(chinese);
  application.ShowException(Exception("x"));
  // The leading T shifts the characters by one byte: 84 of them end at byte 253 and the next would
  // end at 256. The caption therefore stops at 253 bytes, below the limit, and does not end in
  // half a character.
  application.SetTitle("T" + chinese);
  application.ShowException(Exception("x"));
  ASSERT_EQ(backend.ErrorBoxes().size(), 5u);
  EXPECT_EQ(backend.ErrorBoxes()[0].caption, "安装引导");
  EXPECT_EQ(backend.ErrorBoxes()[1].caption, std::string(255, 'T'));
  EXPECT_EQ(backend.ErrorBoxes()[2].caption, "");
  EXPECT_EQ(backend.ErrorBoxes()[3].caption, chinese.substr(0, 255));
  EXPECT_EQ(backend.ErrorBoxes()[4].caption, "T" + chinese.substr(0, 252));
}

TEST(ErrorBox, SilentAbortShowsNothingButCancelsTheCapture) {
  FakeBackend backend;
  TApplication application(backend);
  PlainForm* form = nullptr;
  application.CreateForm(form);
  struct Probe : TControl {
    using TControl::TControl;
    bool cancelled = false;
    void Paint(TCanvas&) override {}
    void CaptureCancelled() override { cancelled = true; }
  };
  auto& probe = form->CreateControl<Probe>();
  probe.SetParent(form);
  form->SetCaptureControl(&probe);

  // EAbort ends an action without a message, but a mouse press under way must still be undone: the
  // form and its window let go of the capture, and the control is told so that it can reset
  // itself.
  application.HandleException(EAbort());

  EXPECT_TRUE(backend.ErrorBoxes().empty());
  EXPECT_EQ(form->CaptureControl(), nullptr);
  EXPECT_FALSE(backend.LastWindow().Captured());
  EXPECT_TRUE(probe.cancelled);
}

TEST(ErrorBox, OwnedByTheMainWindowOnlyOnceItIsShown) {
  FakeBackend backend;
  TApplication application(backend);
  PlainForm* form = nullptr;
  application.CreateForm(form);
  // The form already exists here but has not been shown, so the box gets no owner. After Show the
  // same call names the form's window.
  application.ShowException(Exception("before"));
  form->Show();
  application.ShowException(Exception("after"));
  ASSERT_EQ(backend.ErrorBoxes().size(), 2u);
  EXPECT_EQ(backend.ErrorBoxes()[0].owner, nullptr);
  EXPECT_EQ(backend.ErrorBoxes()[1].owner, &backend.LastWindow());
}

TEST(MessageLoop, ShowsEachEscapingErrorAndGoesOnUntilTheQuitMessage) {
  FakeBackend backend;
  TApplication application(backend);
  PlainForm* form = nullptr;
  application.CreateForm(form);
  std::vector<std::string> handled;
  // All five handlers are queued before Run starts and are taken in this order. An exception ends
  // only its own handler: its box is shown and the loop takes the next one.
  backend.Post([] { throw Exception("first failure"); });
  backend.Post([] { throw Exception("second failure"); });
  backend.Post([&] { handled.push_back("third"); });
  backend.Post([&] { form->Close(); });
  backend.Post([&] { handled.push_back("after the quit message"); });

  application.Run();

  ASSERT_EQ(backend.ErrorBoxes().size(), 2u);
  EXPECT_EQ(backend.ErrorBoxes()[0].text, "first failure.");
  EXPECT_EQ(backend.ErrorBoxes()[1].text, "second failure.");
  // Close ends the loop through a quit message, so the handler queued behind it never runs.
  EXPECT_EQ(handled, std::vector<std::string>{"third"});
  EXPECT_TRUE(application.Terminated());
  EXPECT_TRUE(backend.LastWindow().Visible());  // closing does not hide first
}

TEST(Application, TitleFollowsIntoTheWindows) {
  FakeBackend backend;
  TApplication application(backend);
  // Set before there is a window, the title must be picked up when the form is created; the later
  // change must reach the window that already exists.
  application.SetTitle("安装引导");
  PlainForm* form = nullptr;
  application.CreateForm(form);
  EXPECT_EQ(backend.LastWindow().Title(), "安装引导");
  application.SetTitle("Menu");
  EXPECT_EQ(backend.LastWindow().Title(), "Menu");
  EXPECT_EQ(application.MainForm(), form);
}

TEST(Application, FailedIconLoadKeepsTheIconInUse) {
  FakeBackend backend;
  TApplication application(backend);
  TIcon* before = &application.Icon();
  EXPECT_THROW(application.LoadIconFromFile(""), Exception);
  // The same object must still be in place, so an icon may be replaced only once the new one has
  // loaded.
  EXPECT_EQ(&application.Icon(), before);
}

}  // namespace
}  // namespace dubrel
