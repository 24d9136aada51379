// The window's Active Accessibility object in process: ids that name nothing, a tool's
// press carried out only from the loop, hit tests, and an object kept past its content.
#include <gtest/gtest.h>

#include <cstdlib>

#include "backends/win32/win32_accessible.h"
#include "backends/win32/win32_backend.h"
#include "backends/win32/win32_window.h"

namespace dubrel {
namespace {

// The window needs somewhere to send its events. The tests here look only at accessibility, so
// every event, Paint included, is dropped.
class NoEvents : public IWindowEvents {
 public:
  void Paint(TCanvas&, const TRect&) override {}
  void MouseDown(TMouseButton, TShiftState, TPoint) override {}
  void MouseMove(TShiftState, TPoint) override {}
  void MouseUp(TMouseButton, TShiftState, TPoint) override {}
  void MouseLeave() override {}
  void KeyDown(const TKeyEvent&) override {}
  void CloseRequested() override {}
};

// A title and two entries, the second drawn over the title's right end.
class Content : public IAccessibleContent {
 public:
  // The position in this list is the index the other methods receive, while a tool's child id is
  // that index plus one: "Exit" is index 2 and child 3.
  std::vector<TAccessibleItem> AccessibleItems() override {
    const unsigned shown = asEnabled | asVisible | asShowing;
    return {{TAccessibleRole::Label, "Title", "", shown, Bounds(0, 0, 60, 20), false},
            {TAccessibleRole::PushButton, "Setup", "setup.exe", shown | asFocusable,
             Bounds(10, 30, 40, 16), true},
            {TAccessibleRole::PushButton, "Exit", "", shown | asFocusable, Bounds(50, 5, 30, 16),
             true}};
  }
  // Only records the index, so a test can tell both which entry was reached and when.
  void AccessibleClick(std::size_t index) override { clicks.push_back(index); }
  void AccessibleFocus(std::size_t index) override { focuses.push_back(index); }
  std::vector<TRect> AccessibleCharacterBoxes(std::size_t) override { return {}; }
  std::vector<std::size_t> clicks, focuses;
};

// The number is written whatever the type, which lets a test pair a valid id with a wrong type.
// Such a VARIANT must not go to VariantClear: with VT_BSTR it would free the number as a string
// pointer.
VARIANT Child(LONG id, VARTYPE type = VT_I4) {
  VARIANT child;
  VariantInit(&child);
  child.vt = type;
  child.lVal = id;
  return child;
}

// The backend, events and content are declared before the window that uses them, so they are
// destroyed after it.
class Win32Accessible : public ::testing::Test {
 protected:
  void SetUp() override {
    // A skip here leaves the test body out, but TearDown still runs, hence its null check on
    // object_.
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "Wine makes windows only on an X display";
    window_ = backend_.CreateWindow(events_);
    window_->SetBounds({200, 150, 300, 250});
    window_->SetAccessibleContent(&content_);
    window_->Show();
    hwnd_ = static_cast<TWin32Window&>(*window_).Handle();
    // The system asks the window for its object with WM_GETOBJECT, so the content has to be set
    // first.
    ASSERT_TRUE(SUCCEEDED(AccessibleObjectFromWindow(
        hwnd_, DWORD(OBJID_CLIENT), __uuidof(IAccessible), reinterpret_cast<void**>(&object_))));
  }
  void TearDown() override {
    if (object_) object_->Release();
  }
  // Drains what is queued and returns without waiting for more.
  void Pump() {
    while (backend_.HasPendingMessages()) backend_.HandleMessage();
  }

  TWin32Backend backend_;
  NoEvents events_;
  Content content_;
  std::unique_ptr<IWindow> window_;
  HWND hwnd_ = nullptr;
  IAccessible* object_ = nullptr;
};

TEST_F(Win32Accessible, IdsThatNameNoChildAreRefused) {
  // Valid ids are 0 for the window and 1 to 3 for the items. -1 and 4 lie just outside; the last
  // two have valid numbers but are not VT_I4.
  for (const VARIANT& child : {Child(-1), Child(4), Child(1, VT_BSTR), Child(0, VT_EMPTY)}) {
    SCOPED_TRACE(testing::Message() << "vt " << child.vt << " id " << child.lVal);
    BSTR name = nullptr;
    EXPECT_EQ(object_->get_accName(child, &name), E_INVALIDARG);
    EXPECT_EQ(name, nullptr);
    LONG x, y, w, h;
    EXPECT_EQ(object_->accLocation(&x, &y, &w, &h, child), E_INVALIDARG);
    EXPECT_EQ(object_->accDoDefaultAction(child), E_INVALIDARG);
  }
  LONG count = 0;
  EXPECT_EQ(object_->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 3);
}

TEST_F(Win32Accessible, APressRunsFromTheLoopAndOnlyOnEntries) {
  EXPECT_EQ(object_->accDoDefaultAction(Child(1)), DISP_E_MEMBERNOTFOUND) << "the title";
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, Child(1)), DISP_E_MEMBERNOTFOUND);
  // Child 3 is index 2 and child 2 is index 1, the values expected once the loop has run.
  EXPECT_EQ(object_->accDoDefaultAction(Child(3)), S_OK);
  EXPECT_EQ(object_->accSelect(SELFLAG_TAKEFOCUS, Child(2)), S_OK);
  EXPECT_TRUE(content_.clicks.empty()) << "carried out inside the tool's call";
  Pump();
  EXPECT_EQ(content_.clicks, std::vector<std::size_t>{2});
  EXPECT_EQ(content_.focuses, std::vector<std::size_t>{1});
  // While the window is disabled (an error box is up) nothing is pressed.
  EnableWindow(hwnd_, FALSE);
  EXPECT_EQ(object_->accDoDefaultAction(Child(2)), E_FAIL);
  EnableWindow(hwnd_, TRUE);
  // Pumping after the window is enabled again shows that the refused press was not queued for
  // later.
  Pump();
  EXPECT_EQ(content_.clicks, std::vector<std::size_t>{2});
}

TEST_F(Win32Accessible, AHitTestFindsTheEntryOverTheText) {
  Pump();
  POINT origin{0, 0};
  // accHitTest takes screen coordinates, so the cases are offset by the client area's origin.
  ClientToScreen(hwnd_, &origin);
  struct Case {
    int x, y;
    LONG expected;
  };
  // (55, 10) lies in both the title (x 0 to 60) and "Exit" (x 50 to 80, y 5 to 21); the later item
  // wins. (90, 90) is in no item, so the window itself answers.
  for (const Case& c :
       {Case{5, 5, 1}, Case{55, 10, 3}, Case{20, 35, 2}, Case{90, 90, CHILDID_SELF}}) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    VARIANT hit;
    ASSERT_EQ(object_->accHitTest(origin.x + c.x, origin.y + c.y, &hit), S_OK);
    EXPECT_EQ(hit.vt, VT_I4);
    EXPECT_EQ(hit.lVal, c.expected);
  }
  VARIANT outside;
  EXPECT_EQ(object_->accHitTest(origin.x - 5, origin.y + 5, &outside), S_FALSE);
  EXPECT_EQ(outside.vt, VT_EMPTY);
}

// A tool may hold the object after the content is withdrawn and after the window is gone.
TEST_F(Win32Accessible, AnObjectKeptPastItsContentAnswersDisconnected) {
  LONG count = 0;
  window_->SetAccessibleContent(nullptr);
  EXPECT_EQ(object_->get_accChildCount(&count), RPC_E_DISCONNECTED);
  // Giving the same content back does not revive an object that was already disconnected.
  window_->SetAccessibleContent(&content_);
  EXPECT_EQ(object_->get_accChildCount(&count), RPC_E_DISCONNECTED) << "a new object answers now";
  window_.reset();
  BSTR name = nullptr;
  // CHILDID_SELF is a valid id, so the error comes from the lost window and not from the argument.
  EXPECT_EQ(object_->get_accName(Child(CHILDID_SELF), &name), RPC_E_DISCONNECTED);
}

}  // namespace
}  // namespace dubrel
