// The link label's follow-up: the link text, the silent open and the visited rule.
#include <gtest/gtest.h>

#include <cerrno>
#include <ostream>
#include <string>
#include <vector>

#include "base/exception.h"
#include "ui/label_test_fixture.h"

namespace dubrel::label_tests {
namespace {

// Differs from the default visited colour, so the font colour tells whether a click made the label
// visited.
constexpr TColor kOwnColor = 0x123456;

// The opened list holds the files the shell must be asked for, in order; an empty list means that
// no request may be made at all.
struct LinkCase {
  const char* name;
  std::string caption;
  std::string url;
  bool shell_succeeds;
  std::vector<std::string> opened;
  TColor colour_after;
};

void PrintTo(const LinkCase& c, std::ostream* os) { *os << c.name; }

class FollowUp : public LabelFixture, public ::testing::WithParamInterface<LinkCase> {};

// The link text is the URL, or the caption where the URL is blank. A click first calls the handler
// and then asks the shell; success turns the label visited.
TEST_P(FollowUp, OpensTheLinkTextSilentlyAndVisitsOnSuccess) {
  const LinkCase& c = GetParam();
  TRzURLLabel& label = Place<TRzURLLabel>(c.caption, 30, 40);
  label.SetURL(c.url);
  label.SetUnvisitedColor(kOwnColor);
  if (!c.shell_succeeds) backend.RecordingShell().Fail(std::generic_category().message(ENOENT));
  bool clicked = false;
  label.OnClick = [&](TObject& sender) {
    EXPECT_EQ(&sender, &label);
    // Checked inside the handler, since afterwards the order of handler and request could no
    // longer be told.
    EXPECT_TRUE(backend.RecordingShell().Requests().empty()) << "the follow-up came first";
    clicked = true;
  };

  ClickAt(Centre(label));

  // The file is the one field that varies; the other three are the same for each request.
  std::vector<TShellRequest> expected;
  for (const std::string& file : c.opened) expected.push_back({"Open", file, "", true});
  EXPECT_EQ(backend.RecordingShell().Requests(), expected);
  EXPECT_TRUE(clicked);
  // A willing shell is not enough: with a blank link nothing is opened, and the label stays
  // unvisited.
  EXPECT_EQ(label.Visited(), c.shell_succeeds && !c.opened.empty());
  EXPECT_EQ(label.Font().Color(), c.colour_after);
  EXPECT_TRUE(backend.ErrorBoxes().empty());
}

// Control characters such as \x01 and \x1f count as blank too. Blanks matter just for choosing the
// text; the chosen text is passed on untrimmed. A failed open is not tried a second time in
// another way.
INSTANTIATE_TEST_SUITE_P(
    Links, FollowUp,
    ::testing::Values(
        LinkCase{"Caption", "readme.txt", "", true, {"readme.txt"}, clPurple},
        LinkCase{"CaptionKeepsItsBlanks", " readme.txt\t", "", true, {" readme.txt\t"}, clPurple},
        LinkCase{"Failure", "readme.txt", "", false, {"readme.txt"}, kOwnColor},
        LinkCase{"NoFallbackForHtm", "index.HtM", "", false, {"index.HtM"}, kOwnColor},
        LinkCase{"EmptyCaption", "", "", true, {}, kOwnColor},
        LinkCase{"BlankCaption", " \t\x01\x1f ", "", true, {}, kOwnColor},
        LinkCase{"Url", "Home", "http://example.org/", true, {"http://example.org/"}, clPurple},
        LinkCase{"UrlKeepsItsBlanks", "Home", " http://x/ ", true, {" http://x/ "}, clPurple},
        LinkCase{"BlankUrlFallsBackToTheCaption", "Home", " \n ", true, {"Home"}, clPurple},
        LinkCase{"BlankUrlAndCaption", "  ", "\r\n", true, {}, kOwnColor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelFixture, FollowUpRunsWithoutAHandler) {
  TRzURLLabel& label = Place<TRzURLLabel>("readme.txt", 30, 40);
  ClickAt(Centre(label));
  EXPECT_EQ(backend.RecordingShell().Requests().size(), 1u);
  EXPECT_TRUE(label.Visited());
}

TEST_F(LabelFixture, AnErrorFromTheHandlerSkipsTheFollowUp) {
  TRzURLLabel& label = Place<TRzURLLabel>("readme.txt", 30, 40);
  label.OnClick = [](TObject&) { throw Exception("ShellExecute: No such file or directory"); };
  TPoint at = Centre(label);
  MoveTo(at);
  Press(at);
  // The release is sent directly to the window's events, and the handler's exception must come out
  // of that call.
  EXPECT_THROW(Events().MouseUp(TMouseButton::Left, 0, at), Exception);
  EXPECT_TRUE(backend.RecordingShell().Requests().empty());
  EXPECT_FALSE(label.Visited());
  EXPECT_EQ(label.Font().Color(), clHighlight);
  // The press is over: the capture went back before the handler ran.
  EXPECT_FALSE(Window().Captured());
  EXPECT_EQ(form->CaptureControl(), nullptr);
}

TEST_F(LabelFixture, VisitedColourLastsUntilThePointerLeaves) {
  TRzURLLabel& label = Place<TRzURLLabel>("readme.txt", 30, 40);
  // This is the colour the label has when the pointer enters, and so the one that leaving must
  // bring back, even after a visit.
  label.Font().SetColor(kOwnColor);
  label.SetFlyByEnabled(true);
  label.SetFlyByColor(clGray);
  ClickAt(Centre(label));
  EXPECT_EQ(label.Font().Color(), clPurple);
  // The second click asks the shell again, hence two requests, but sets a visited state already in
  // force.
  ClickAt(Centre(label));  // visited already: nothing changes
  EXPECT_EQ(label.Font().Color(), clPurple);
  EXPECT_EQ(backend.RecordingShell().Requests().size(), 2u);
  MoveTo({300, 250});
  EXPECT_EQ(label.Font().Color(), kOwnColor);
  // Entering again shows the fly-by colour, although the label is still visited.
  MoveTo(Centre(label));
  EXPECT_EQ(label.Font().Color(), clGray);
}

// The plain label shares clicking with the link label but has no follow-up, so its caption is
// never sent to the shell.
TEST_F(LabelFixture, StyledLabelOnlyCallsItsHandler) {
  TRzLabel& label = Place<TRzLabel>("readme.txt", 30, 40);
  int clicks = 0;
  label.OnClick = [&](TObject& sender) {
    EXPECT_EQ(&sender, &label);
    ++clicks;
  };
  ClickAt(Centre(label));
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(backend.RecordingShell().Requests().empty());
}

}  // namespace
}  // namespace dubrel::label_tests
