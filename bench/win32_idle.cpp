// A Windows program that only waits, with a message-only window (nothing on the screen), until
// it is ended. bench/wine-startup.sh keeps it running beside its warm runs, so that Wine's
// desktop stays up between them, as it does while any other Windows program runs.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int) {
  if (!CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr)) {
    return 1;
  }
  MSG message;
  while (GetMessageW(&message, nullptr, 0, 0) > 0) DispatchMessageW(&message);
  return 0;
}
