// Checking a menu: its file's text, then the launcher's own set-up run on the headless
// backend, then what the loaded window shows.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/form1.h"
#include "backends/null/null_backend.h"
#include "base/system.h"
#include "config/ini_file.h"
#include "gui/application.h"
#include "tools/finding.h"

namespace dubrel {

// The family the font system draws a face with when it replaces it by another; empty when
// the face is drawn as asked (installed, or one of the aliases the launcher ships).
using TFaceMatcher = std::function<std::string(const std::string& face)>;

// The labels the set-up made for SETUP1, SETUP2, ..., in that order.
std::vector<TRzLabel*> SetupEntryLabels(TForm1& form);

class TMenuCheck {
 public:
  // Reads FOLDER/dubrel.ini; pictures, icons and targets count from the current directory,
  // as the launcher's do. Everything is checked before the constructor returns.
  // The backend's executable path is set so that the set-up looks in the folder.
  // With a language, the menu is checked as a reader of that language sees it, through its
  // variant file: the variant's own faults, and those its values cause, name its lines.
  TMenuCheck(TNullBackend& headless, const std::string& folder, TFaceMatcher match_face = {},
             std::optional<std::string> language = std::nullopt);
  ~TMenuCheck();

  const TFindings& Findings() const { return findings_; }
  // The launcher window as it first appears.
  TForm1& Form() { return *form_; }
  TNullWindow& Window() { return *backend_.Windows().front(); }
  TApplication& Application() { return *application_; }

 private:
  int LineOf(const std::string& section, const std::string& key) const;
  int HeadingLine(const std::string& section) const;

  void CheckMissingKeys();
  void RunSetup();
  void NoteIconForecast();
  void CheckWindowArea();
  void CheckFiles();
  void CheckTargets();
  // The target an entry's key names, used on one system or (only_on empty) on both.
  void CheckTarget(const std::string& section, const std::string& key,
                   std::optional<TSystem> only_on);
  // TERMINAL on an entry whose Linux target a click opens rather than starts.
  void CheckTerminal(const std::string& section);
  void CheckLayout();
  void CheckFaces(const TFaceMatcher& match_face);
  void CheckKeyColour();
  void CheckKeyFringe();
  void CheckLanguageEntries();
  void CheckVariant();

  TNullBackend& backend_;
  std::string folder_;
  std::optional<std::string> language_;
  TIniFile ini_;
  TFindings findings_;
  std::unique_ptr<TApplication> application_;
  TForm1* form_ = nullptr;
  bool setup_completed_ = false;
  bool icon_reached_ = false;
};

struct TCheckPlatform;

// Checks each language variant in the folder as its readers see it, each on a headless
// backend of its own from make_platform, and adds to findings (the menu file's own) what a
// variant alone causes, on its lines.
void AddVariantFindings(const std::string& folder,
                        const std::function<TCheckPlatform()>& make_platform, TFindings& findings);

}  // namespace dubrel
