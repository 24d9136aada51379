// Visited colours and the follow-up of the link label.
#include "ui/rz_url_label.h"

#include <string_view>

#include "base/path_resolution.h"
#include "gui/application.h"
#include "gui/custom_form.h"

namespace dubrel {

namespace {

// Blanks and control characters, the ones the shell would not see as part of a name.
std::string_view Trimmed(std::string_view text) {
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return text;
}

}  // namespace

TRzURLLabel::TRzURLLabel(TCustomForm& owner) : TRzLabel(owner) {
  Font().SetColor(clHighlight);
  Font().SetStyle(fsUnderline);
  SetTextStyle(tsNormal);
}

void TRzURLLabel::SetVisited(bool visited) {
  if (visited == visited_) return;
  visited_ = visited;
  ApplyVisitColor();
}

void TRzURLLabel::SetVisitedColor(TColor color) {
  if (color == visited_color_) return;
  visited_color_ = color;
  ApplyVisitColor();
}

void TRzURLLabel::SetUnvisitedColor(TColor color) {
  if (color == unvisited_color_) return;
  unvisited_color_ = color;
  ApplyVisitColor();
}

void TRzURLLabel::ApplyVisitColor() {
  Font().SetColor(visited_ ? visited_color_ : unvisited_color_);
  Invalidate();
}

void TRzURLLabel::Click() {
  TRzLabel::Click();
  FollowLink();
}

void TRzURLLabel::FollowLink() {
  const std::string& link = Trimmed(url_).empty() ? Caption() : url_;
  if (Trimmed(link).empty()) return;
  // The shell is asked silently and its failure goes unreported: the click handler has
  // already done what the user asked for. Only the name is passed on, blanks and all.
  IShell& shell = Owner().Application().Backend().Shell();
  if (!shell.Open("Open", ResolvePath(link), "", /*silent=*/true)) {
    SetVisited(true);
  }
}

}  // namespace dubrel
