// The launcher window: its designed parts, the set-up from dubrel.ini and the handlers
// behind the labels.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/custom_form.h"
#include "ui/rz_form_shape.h"
#include "ui/rz_label.h"
#include "ui/rz_url_label.h"

namespace dubrel {

class TLabelSections;

class TForm1 : public TCustomForm {
 public:
  explicit TForm1(TApplication& application);

  TRzFormShape* RzFormShape1;
  TRzURLLabel* rzlblClose;
  TRzURLLabel* rzlblBrowse;
  TRzLabel* rzlblTitle;

  void rzlblBrowseClick(TObject& sender);
  void rzlblCloseClick(TObject& sender);
  // in_terminal: TERMINAL=1 on Linux, the program starts in a terminal's window.
  void SetupLabelClick(TObject& sender, bool in_terminal);
  // An entry with a LANGUAGE key: the menu is set up again from that language's variant.
  void LanguageLabelClick(const std::string& language);

  // The labels made for the setup entries shown on this system, with their sections.
  struct TSetupEntry {
    std::string section;
    TRzURLLabel* label;
  };
  const std::vector<TSetupEntry>& SetupEntries() const { return setup_entries_; }

 protected:
  void FormCreate() override;
  // Escape leaves as Exit does.
  void KeyDown(const TKeyEvent& key) override;

 private:
  void CreateSetupLabel(TLabelSections& sections, const std::string& section,
                        const std::string& target);
  void SwitchLanguage(const std::string& language);

  std::vector<TSetupEntry> setup_entries_;
  // Chosen by a click; until then the system's languages choose.
  std::optional<std::string> language_;
  // The entries of the menu before the last switch: the clicked one is still running then.
  std::vector<std::unique_ptr<TControl>> retired_entries_;
};

}  // namespace dubrel
