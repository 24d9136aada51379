// A work budget for one playback: a canvas in front of the real one that charges every
// drawing call for the pixels it may fill, so that no file can keep the window from showing.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/metafile/geometry.h"
#include "platform/canvas.h"

namespace dubrel {

// Thrown by the budgeted canvas when a record or a call would overspend; playback stops
// there and what was drawn stays.
struct TPlaybackBudgetSpent {};

// Work is counted in the time cairo takes to fill a pixel, as measured here: pixels filled,
// clipped to the picture's rectangle; rows that the edges of a shape cross, which cost a
// scan converter more than pixels; dashes along a stroke; a fixed cost for each call and
// character; and, before a record is read, its bytes, since reading points costs too.
// Up to a few times the picture's area, with a floor that lets small pictures have many
// records; each record costs, so a million that draw nothing end early too. Forwards every
// call while the budget lasts; restores the saves it forwarded when destroyed, also after
// a throw.
class TBudgetedCanvas : public TCanvas {
 public:
  TBudgetedCanvas(TCanvas& canvas, const TRect& area);
  ~TBudgetedCanvas() override;
  TBudgetedCanvas(const TBudgetedCanvas&) = delete;
  TBudgetedCanvas& operator=(const TBudgetedCanvas&) = delete;

  // Charged before each record is read; throws TPlaybackBudgetSpent.
  void SpendRecord(std::size_t bytes);

  void Save() override;
  void Restore() override;
  void ClipRect(const TRect& rect) override;
  void ClipPath(const TPath& path, TFillRule rule) override;
  void FillRect(const TRect& rect, TColor color) override;
  void DrawImage(const TImageData& image, int x, int y) override;
  void DrawImageScaled(const TImageData& image, const TRect& source, double x, double y,
                       double width, double height) override;
  void FillPath(const TPath& path, const TBrush& brush, TFillRule rule) override;
  void StrokePath(const TPath& path, const TPen& pen) override;
  TTextExtent MeasureText(std::string_view utf8, const TTextFont& font) override;
  void DrawText(TPointF origin, double angle, std::string_view utf8, const TTextFont& font,
                TColor color) override;
  void DrawLabelText(int x, int y, const TLabelText& text, const TFont& font,
                     TColor color) override;

 private:
  // Throws TPlaybackBudgetSpent when the work does not fit in what is left.
  void Spend(double work);
  double ClippedArea(const TRectF& box) const;
  // The call, its elements, and the rows each edge crosses within the picture (edges of a
  // stroke's outline reach its width further).
  double PathCost(const TPath& path, double reach = 0) const;

  TCanvas& canvas_;
  TRectF area_;
  double left_;
  int saves_ = 0;
};

}  // namespace dubrel
