// Puts GDI behind the headless backend.
#include "backends/win32/win32_headless.h"

#include "backends/win32/win32_canvas.h"
#include "backends/win32/win32_gdi.h"
#include "backends/win32/win32_text_layout.h"
#include "backends/win32/win32_wide.h"
#include "base/font.h"

namespace dubrel {

std::unique_ptr<TNullBackend> CreateGdiNullBackend(double scale) {
  TNullDrawing drawing;
  drawing.create_image = [](int width, int height) { return CreateGdiImageCanvas(width, height); };
  drawing.create_window_image = [scale](int width, int height) {
    return CreateGdiImageCanvas(width, height, TDeviceScale(scale));
  };
  drawing.measurer = CreateGdiTextMeasurer(TDeviceScale(scale).Factor());
  return std::make_unique<TNullBackend>(std::move(drawing));
}

std::string GdiMappedFace(const std::string& face) {
  TFont font;
  font.SetName(face);
  const LOGFONTW asked = LabelLogFont(font);
  TGdiObject<HFONT> gdi_font(CreateFontIndirectW(&asked));
  TScreenDc screen;
  TSelected selected(screen.Get(), gdi_font.Get());
  wchar_t mapped[LF_FACESIZE] = {};
  if (GetTextFaceW(screen.Get(), LF_FACESIZE, mapped) <= 0) return {};
  if (lstrcmpiW(mapped, asked.lfFaceName) == 0) return {};
  return Narrow(mapped);
}

}  // namespace dubrel
