// The launcher window's designed layout and its set-up.
#include "app/form1.h"

#include "actions/shell_open.h"
#include "base/exception.h"
#include "config/color_text.h"
#include "config/font_keys.h"
#include "config/ini_file.h"
#include "config/menu_language.h"
#include "config/setup_target.h"
#include "gui/application.h"

namespace dubrel {

namespace {

// Builds the launcher window in two passes: the constructor gives the form and its fixed labels
// their designed look, then FormCreate restyles them from dubrel.ini in the executable's folder.
// One further label is created for each numbered SETUP section. A single TLabelSections takes the
// reader and one working font through the sections, so the order in which they are applied
// matters. Clicks and Escape end in ShellOpen or Close.
constexpr const char* kKaiFace = "楷体_GB2312";

// The designed look of the Browse and Exit entries, before the set-up restyles them.
void DesignLinkLabel(TRzURLLabel& label, int top, const std::string& caption) {
  label.BeginLoading();
  // Only the top differs between the two entries: Browse at 344 ends at 366, ten pixels above Exit
  // at 376.
  label.SetBounds(500, top, 45, 22);
  label.SetCaption(caption);
  label.Font().SetCharset(TFontCharset::GB2312);
  label.Font().SetColor(clDefault);
  label.Font().SetHeight(-21);
  label.Font().SetName(kKaiFace);
  label.Font().SetStyle(0);
  label.SetTransparent(true);
  label.SetFlyByColor(clGray);
  label.SetFlyByEnabled(true);
  label.SetShadowDepth(1);
  label.SetTextStyle(tsShadow);
  label.SetUnvisitedColor(clDefault);
  label.SetTabStop(true);
  label.Loaded();
}

}  // namespace

// What the set-up leaves alone stays as given here: the captions of Browse and Exit, the sizes of
// the labels and their transparency.
TForm1::TForm1(TApplication& application) : TCustomForm(application) {
  SetBounds(192, 107, 605, 474);
  SetCaption("Form1");
  SetColor(clBtnFace);
  Font().SetCharset(TFontCharset::Default);
  Font().SetColor(clWindowText);
  Font().SetHeight(-11);
  Font().SetName(TFont::kDefaultName);
  Font().SetStyle(0);
  SetPosition(TPosition::ScreenCenter);

  RzFormShape1 = &CreateControl<TRzFormShape>();
  RzFormShape1->SetParent(this);

  rzlblClose = &CreateControl<TRzURLLabel>();
  rzlblClose->SetParent(this);
  DesignLinkLabel(*rzlblClose, 376, "退出");
  rzlblClose->OnClick = [this](TObject& sender) { rzlblCloseClick(sender); };

  // Exit has to exist before this point, because Browse takes over its tab order below.
  rzlblBrowse = &CreateControl<TRzURLLabel>();
  rzlblBrowse->SetParent(this);
  DesignLinkLabel(*rzlblBrowse, 344, "浏览");
  rzlblBrowse->OnClick = [this](TObject& sender) { rzlblBrowseClick(sender); };
  // Exit lies beneath Browse, but comes after it on the keyboard.
  rzlblBrowse->SetTabOrder(rzlblClose->TabOrder());

  rzlblTitle = &CreateControl<TRzLabel>();
  rzlblTitle->SetParent(this);
  rzlblTitle->BeginLoading();
  rzlblTitle->SetBounds(192, 112, 201, 38);
  rzlblTitle->SetCaption("rzlblTitle");
  rzlblTitle->SetColor(clBtnFace);
  rzlblTitle->Font().SetCharset(TFontCharset::GB2312);
  rzlblTitle->Font().SetColor(clTeal);
  rzlblTitle->Font().SetHeight(-37);
  rzlblTitle->Font().SetName(kKaiFace);
  rzlblTitle->Font().SetStyle(fsBold);
  rzlblTitle->SetTransparent(true);
  rzlblTitle->SetShadowColor(clBlack);
  rzlblTitle->SetShadowDepth(1);
  rzlblTitle->SetTextStyle(tsShadow);
  rzlblTitle->Loaded();
}

// The label sections of one set-up: the reader, and the working font whose face carries
// over from one section to the next.
class TLabelSections {
 public:
  // Holds a reference, so the reader must outlive this object; in FormCreate it is declared first
  // and thus destroyed last.
  explicit TLabelSections(const TIniFile& ini) : ini_(ini) {}

  const TIniFile& Ini() const { return ini_; }

  // The keys every label section has: place, style and shadow, then the section's font.
  void ApplyLabelKeys(TRzLabel& label, const std::string& section) {
    // The same font_ goes into every call, so applying the sections in another order can change
    // the face a label ends up with.
    ReadFont(ini_, section, font_);
    // The designed place is no fallback: without LEFT and TOP the label goes to 0, 0.
    label.SetLeft(ini_.ReadInteger(section, "LEFT", 0));
    label.SetTop(ini_.ReadInteger(section, "TOP", 0));
    label.SetTextStyle(ini_.ReadInteger(section, "STYLE", 0));
    label.SetShadowColor(ReadColor(ini_, section, "SHADOW-COLOR"));
    label.SetShadowDepth(ini_.ReadInteger(section, "SHADOW-DEPTH", 1));
    label.Font().Assign(font_);
  }

  // An entry's keys: the label's, and the fly-by colour.
  void ApplyEntryKeys(TRzURLLabel& label, const std::string& section) {
    ApplyLabelKeys(label, section);
    label.SetFlyByColor(ReadColor(ini_, section, "FLY-COLOR"));
  }

 private:
  const TIniFile& ini_;
  TFont font_;
};

void TForm1::FormCreate() {
  const std::string folder = ExecutableFolder(Application().ExeName());
  const std::vector<std::string> languages =
      language_ ? std::vector<std::string>{*language_} : Application().Languages();
  TIniFile ini(folder + "dubrel.ini", MenuVariantFile(folder, languages));
  RzFormShape1->Picture().LoadFromFile(ini.ReadString("MAIN", "IMAGE", ""));
  SetClientWidth(ini.ReadInteger("MAIN", "WIDTH", 0));
  SetClientHeight(ini.ReadInteger("MAIN", "HEIGHT", 0));
  Application().LoadIconFromFile(ini.ReadString("MAIN", "ICON", ""));
  Application().SetTitle(ini.ReadString("MAIN", "TITLE", ""));

  TLabelSections sections(ini);
  rzlblTitle->SetCaption(ini.ReadString("TITLE", "TEXT", ""));
  sections.ApplyLabelKeys(*rzlblTitle, "TITLE");
  sections.ApplyEntryKeys(*rzlblBrowse, "BROWSE");
  sections.ApplyEntryKeys(*rzlblClose, "EXIT");
  for (const std::string& section : SetupSections(ini)) {
    if (std::optional<std::string> target = SetupTarget(ini, section, ThisSystem())) {
      CreateSetupLabel(sections, section, *target);
    }
  }
}

void TForm1::CreateSetupLabel(TLabelSections& sections, const std::string& section,
                              const std::string& target) {
  TRzURLLabel& label = CreateControl<TRzURLLabel>();
  label.SetParent(this);
  label.SetCaption(sections.Ini().ReadString(section, "CAPTION", ""));
  label.SetHint(target);
  sections.ApplyEntryKeys(label, section);
  label.SetFlyByEnabled(true);
  label.SetTransparent(true);
  if (std::string language = sections.Ini().ReadString(section, "LANGUAGE", "");
      !language.empty()) {
    label.OnClick = [this, language](TObject&) { LanguageLabelClick(language); };
  } else {
    const bool in_terminal =
        ThisSystem() == TSystem::Linux && sections.Ini().ReadInteger(section, "TERMINAL", 0) != 0;
    label.OnClick = [this, in_terminal](TObject& sender) { SetupLabelClick(sender, in_terminal); };
  }
  // The set-up entries come first on the keyboard, in their sections' order, then Browse and
  // Exit.
  label.SetTabStop(true);
  label.SetTabOrder(int(setup_entries_.size()));
  setup_entries_.push_back({section, &label});
}

// Shift does not matter for Escape, while Alt or Ctrl sends the key on to the base class.
void TForm1::KeyDown(const TKeyEvent& key) {
  if (key.key == TKey::Escape && !(key.shift & (ssAlt | ssCtrl))) {
    Close();
    return;
  }
  TCustomForm::KeyDown(key);
}

void TForm1::rzlblBrowseClick(TObject&) {
  ShellOpen(Application().Backend().Shell(), "open", ExecutableFolder(Application().ExeName()), "");
}

void TForm1::rzlblCloseClick(TObject&) { Close(); }

void TForm1::LanguageLabelClick(const std::string& language) {
  try {
    SwitchLanguage(language);
  } catch (const std::exception& error) {
    Application().HandleException(error);
  }
  // A switch opens nothing, not even the caption the entry would follow otherwise.
  throw EAbort();
}

// The same set-up steps in the same order, from the chosen language's variant; the window
// keeps its place, and the keyboard focus stays on the entry of the same section.
void TForm1::SwitchLanguage(const std::string& language) {
  const TControl* focused = FocusedControl();
  std::string focused_section;
  retired_entries_.clear();
  // The newest first: each then leaves from the end of the form's lists, so the switch costs
  // the same for each entry however many there are.
  for (auto entry = setup_entries_.rbegin(); entry != setup_entries_.rend(); ++entry) {
    if (entry->label == focused) focused_section = entry->section;
    retired_entries_.push_back(ReleaseControl(*entry->label));
  }
  setup_entries_.clear();
  language_ = language;
  FormCreate();
  if (Visible()) RzFormShape1->RecomputeOutline();
  InvalidateRect(Bounds(0, 0, Width(), Height()));
  for (const TSetupEntry& entry : setup_entries_) {
    if (entry.section == focused_section) SetFocusedControl(entry.label);
  }
}

void TForm1::SetupLabelClick(TObject& sender, bool in_terminal) {
  ShellOpen(Application().Backend().Shell(), in_terminal ? kTerminalVerb : "open",
            static_cast<TControl&>(sender).Hint(), "");
}

}  // namespace dubrel
