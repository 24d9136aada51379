// Screen metrics that the core reads as plain numbers: taken once from the backend at
// start-up, 96 pixels per inch and 24 bits per pixel until then.
#pragma once

namespace dubrel {

int ScreenPixelsPerInch();
int ScreenBitsPerPixel();
void SetScreenMetrics(int pixels_per_inch, int bits_per_pixel);

}  // namespace dubrel
