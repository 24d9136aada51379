// Surface painting, the outline step and the window drag.
#include "ui/rz_form_shape.h"

#include "base/screen.h"
#include "graphics/outline_builder.h"
#include "gui/application.h"
#include "gui/custom_form.h"

namespace dubrel {

TRzFormShape::TRzFormShape(TCustomForm& owner) : TControl(owner) {
  picture_.OnChange = [this] { PictureChanged(); };
  SetAlign(TAlign::Client);
  owner.SetBorderless(true);
  owner.OnShow = [this](TObject&) { FormShow(); };
}

void TRzFormShape::SetTransparent(bool transparent) {
  if (transparent == transparent_) return;
  transparent_ = transparent;
  if (TGraphic* graphic = picture_.Graphic()) graphic->SetTransparent(transparent_);
  Invalidate();
}

void TRzFormShape::PictureChanged() {
  if (TGraphic* graphic = picture_.Graphic()) {
    graphic->SetTransparent(transparent_);
    // Showing the form draws it, for the outline if not before.
    graphic->DecodeAhead();
  }
  Invalidate();
}

void TRzFormShape::Paint(TCanvas& canvas) {
  if (TGraphic* graphic = picture_.Graphic()) graphic->Draw(canvas, 0, 0);
}

std::unique_ptr<TOutline> TRzFormShape::BuildOutline(const TImageData& image, TColor backdrop) {
  // The screen shows the composed image at its own depth, where nearby colours become the
  // key colour itself.
  return OutlineOfImage(image, ScreenColourBits(ScreenBitsPerPixel()),
                        OpaquePixel(ColorToRgb(backdrop)));
}

std::unique_ptr<TOutline> TRzFormShape::OutlineOfPicture() {
  TGraphic* graphic = picture_.Graphic();
  int width = picture_.Width(), height = picture_.Height();
  if (!graphic || width <= 0 || height <= 0) return BuildOutline(TImageData(), clWhite);
  // A picture that draws as exactly its own pixels composes to those pixels: skip the
  // copy, which for a large picture costs more than the scan.
  if (const TImageData* pixels = graphic->ComposedPixels()) {
    return BuildOutline(*pixels, graphic->KeyColor());
  }
  auto canvas = Owner().Application().Backend().CreateImageCanvas(width, height);
  TRect all = Bounds(0, 0, width, height);
  canvas->FillRect(all, clWhite);
  if (graphic->IsBitmap()) canvas->FillRect(all, graphic->KeyColor());
  graphic->Draw(*canvas, 0, 0);
  return BuildOutline(canvas->Pixels(), clWhite);  // opaque: the backdrop never shows
}

void TRzFormShape::RecomputeOutline() {
  outline_done_ = true;
  Owner().SetOutline(OutlineOfPicture());
}

void TRzFormShape::FormShow() {
  if (!outline_done_) RecomputeOutline();  // at most once, even when it fails
  if (OnFormShow) OnFormShow(*this);
}

void TRzFormShape::MouseDown(TMouseButton button, TShiftState shift, TPoint at) {
  if (OnMouseDown) OnMouseDown(*this, button, shift, at);
  if (!allow_form_drag_) return;
  Owner().SetCaptureControl(nullptr);
  Owner().Window().MoveWithPointer(button);
}

}  // namespace dubrel
