// The link label: a styled label with a hand cursor, a visited colour and a follow-up
// that asks the desktop to open its link after each click.
#pragma once

#include <string>

#include "ui/rz_label.h"

namespace dubrel {

class TRzURLLabel : public TRzLabel {
 public:
  explicit TRzURLLabel(TCustomForm& owner);

  // The link; when it is blank the caption is the link.
  const std::string& URL() const { return url_; }
  void SetURL(const std::string& url) { url_ = url; }

  bool Visited() const { return visited_; }
  void SetVisited(bool visited);

  TColor VisitedColor() const { return visited_color_; }
  void SetVisitedColor(TColor color);

  TColor UnvisitedColor() const { return unvisited_color_; }
  void SetUnvisitedColor(TColor color);

  TCursor Cursor() const override { return TCursor::Hand; }

 protected:
  // The click handler first; the follow-up only when it returned normally.
  void Click() override;

 private:
  void ApplyVisitColor();
  void FollowLink();

  std::string url_;
  bool visited_ = false;
  TColor visited_color_ = clPurple;
  TColor unvisited_color_ = clHighlight;
};

}  // namespace dubrel
