// The application object and its message loop.
#include "gui/application.h"

#include "base/exception.h"
#include "base/screen.h"
#include "base/system.h"
#include "base/text_bytes.h"
#include "graphics/icon/builtin_icons.h"
#include "graphics/icon/icon_reader.h"
#include "graphics/pictures/picture_file.h"
#include "gui/custom_form.h"

namespace dubrel {

namespace {
constexpr std::size_t kMaxCaptionBytes = 255;
}  // namespace

TApplication::TApplication(IBackend& backend) : backend_(backend), languages_(UserLanguages()) {}

TApplication::~TApplication() {
  main_form_ = nullptr;
  forms_.clear();
}

void TApplication::Initialize() {
  TScreenInfo screen = backend_.Screen();
  SetScreenMetrics(screen.pixels_per_inch, screen.depth);
}

void TApplication::SetTitle(const std::string& title) {
  if (title == title_) return;
  title_ = title;
  // There is no application window of its own: the forms' windows carry the title.
  for (auto& form : forms_) form->Window().SetTitle(title_);
}

void TApplication::LoadIconFromFile(const std::string& path) {
  std::unique_ptr<TIcon> icon = ReadIconFile(ReadPictureFile(path, kMaxIconFileBytes));
  icon->ChosenImage();  // decoding errors must leave the icon in use as it was
  icon_ = std::move(icon);
  ApplyIconToWindows();
}

TIcon& TApplication::Icon() {
  if (!icon_) icon_ = BuiltInMainIcon();
  return *icon_;
}

std::string TApplication::ExeName() { return backend_.ExecutablePath(); }

void TApplication::AdoptForm(std::unique_ptr<TCustomForm> form) {
  TCustomForm* created = form.get();
  forms_.push_back(std::move(form));
  created->DoCreate();
  if (!main_form_) main_form_ = created;
}

void TApplication::Run() {
  if (!main_form_) return;
  main_form_->Show();
  while (!backend_.QuitPosted()) {
    try {
      if (!backend_.HasPendingMessages()) Idle();
      if (backend_.QuitPosted()) break;
      backend_.HandleMessage();
    } catch (const std::exception& error) {
      HandleException(error);
    }
  }
  terminated_ = true;
}

void TApplication::Terminate() { backend_.PostQuit(); }

void TApplication::Idle() {
  for (auto& form : forms_) form->CheckMouseControl();
}

void TApplication::HandleException(const std::exception& error) {
  for (auto& form : forms_) form->CancelMode();
  if (dynamic_cast<const EAbort*>(&error)) return;
  ShowException(error);
}

void TApplication::ShowException(const std::exception& error) {
  std::string text = error.what();
  // Compared by byte, so a text ending in a multi-byte character always gets the stop.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  // Cut at a character boundary: half a character would make the whole caption read as
  // another character set.
  std::string caption(CutToBytes(title_, kMaxCaptionBytes));
  IWindow* owner = main_form_ && main_form_->Visible() ? &main_form_->Window() : nullptr;
  backend_.ShowErrorBox(text, caption, owner);
}

void TApplication::FormWindowChanged() { ApplyIconToWindows(); }

void TApplication::ApplyIconToWindows() {
  std::vector<const TImageData*> images = Icon().AllImages();
  for (auto& form : forms_) form->Window().SetIcon(images);
}

}  // namespace dubrel
