// The application object: title, icon, executable name, the main form, the message loop
// and the default error display.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace dubrel {

class TCustomForm;
class TIcon;

class TApplication {
 public:
  // Forms and controls reach it through their owner.
  explicit TApplication(IBackend& backend);
  ~TApplication();
  TApplication(const TApplication&) = delete;
  TApplication& operator=(const TApplication&) = delete;

  IBackend& Backend() { return backend_; }

  // Reads the screen's metrics for fonts and pictures.
  void Initialize();

  const std::string& Title() const { return title_; }
  void SetTitle(const std::string& title);

  // The program's icon: the built-in one until a file is loaded into it.
  TIcon& Icon();
  // Loads an icon file whatever its extension; on failure the icon in use stays.
  void LoadIconFromFile(const std::string& path);

  // The full path of the running executable.
  std::string ExeName();

  // The user's languages, most preferred first: the system's, unless set (the checker sets
  // them to check the menu as a reader of one language sees it).
  const std::vector<std::string>& Languages() const { return languages_; }
  void SetLanguages(std::vector<std::string> languages) { languages_ = std::move(languages); }

  // Creates a form; the first one created becomes the main form. The factory's form is
  // constructed, and its creation step run, before this returns.
  template <class Form>
  void CreateForm(Form*& reference) {
    auto form = std::make_unique<Form>(*this);
    reference = form.get();
    AdoptForm(std::move(form));
  }
  TCustomForm* MainForm() const { return main_form_; }

  // Shows the main form and runs the message loop until the quit message.
  void Run();
  // Posts the quit message: the loop ends when it takes it.
  void Terminate();
  bool Terminated() const { return terminated_; }

  // The default error display: drops EAbort, shows anything else in the error box.
  void HandleException(const std::exception& error);
  void ShowException(const std::exception& error);

  // Forms report their windows so the program's icon and the error box's owner follow.
  void FormWindowChanged();

 private:
  void AdoptForm(std::unique_ptr<TCustomForm> form);
  void ApplyIconToWindows();
  void Idle();

  IBackend& backend_;
  std::string title_;
  std::vector<std::string> languages_;
  std::unique_ptr<TIcon> icon_;  // made on first use: a menu's own icon usually replaces it
  std::vector<std::unique_ptr<TCustomForm>> forms_;
  TCustomForm* main_form_ = nullptr;
  bool terminated_ = false;
};

}  // namespace dubrel
