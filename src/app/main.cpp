// Entry point: the application with its start-up title, the launcher window, the loop.
#include <clocale>
#include <cstdio>
#include <exception>

#include "app/form1.h"
#include "base/exception.h"
#include "gui/application.h"
#include "platform/backend.h"

int main() {
  std::setlocale(LC_ALL, "");
  try {
    std::unique_ptr<dubrel::IBackend> backend = dubrel::CreateBackend();
    dubrel::TApplication application(*backend);
    application.Initialize();
    application.SetTitle("安装引导");
    dubrel::TForm1* form1 = nullptr;
    application.CreateForm(form1);
    // A window with no area is never mapped: nothing would show and nothing could close it.
    if (form1->ClientWidth() <= 0 || form1->ClientHeight() <= 0) {
      application.ShowException(dubrel::Exception("the menu's window has no size"));
      return 1;
    }
    application.Run();
  } catch (const std::exception& error) {
    // Only a window system that cannot be reached gets here.
    std::fprintf(stderr, "dubrel: %s\n", error.what());
    return 1;
  }
  return 0;
}
