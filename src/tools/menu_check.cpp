// The checks that need the menu loaded: the set-up's failure and what it costs, files and
// targets, where the labels land, the faces drawn and the picture's key colour.
#include "tools/menu_check.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <set>

#include "base/path_resolution.h"
#include "base/system.h"
#include "base/text_bytes.h"
#include "config/font_keys.h"
#include "config/integer_text.h"
#include "config/menu_language.h"
#include "config/setup_target.h"
#include "graphics/icon/icon_reader.h"
#include "graphics/pictures/picture_file.h"
#include "tools/check_platform.h"
#include "tools/ini_findings.h"
#include "tools/label_overlaps.h"
#include "tools/menu_keys.h"
#include "tools/target_system.h"

namespace dubrel {

namespace {

// Loads the menu through the application's own form on a backend without a screen and reports what
// fails or looks wrong. The TMenuCheck constructor does all of it in a fixed order: the text
// first, then RunSetup, which creates the form and sets setup_completed_ and icon_reached_, then
// the checks that read them. Layout and faces are checked only after a complete set-up, files,
// targets and the key colour in any case. Findings gather in findings_, tied to lines of the menu
// file through LineOf and HeadingLine.
constexpr const char* kStartUpTitle = "安装引导";

// The error box's text without the full stop the display adds.
std::string LauncherMessage(const std::string& text) {
  return !text.empty() && text.back() == '.' ? text.substr(0, text.size() - 1) : text;
}

// What a set-up that stops before the labels never applies.
std::string LabelsLost(int setup_entries) {
  if (setup_entries == 0) return "the title label, Browse and Exit are never applied";
  return "the title label, Browse, Exit and " + std::to_string(setup_entries) + " setup entr" +
         (setup_entries == 1 ? "y" : "ies") + " are never applied";
}

// The launcher looks for its menu beside its executable.
std::string FolderPath(const std::string& folder) {
  if (folder.empty()) return "./";
  return IsPathSeparator(folder.back()) ? folder : folder + "/";
}

// Beyond these, overlaps are counted, not listed: a menu with thousands of entries at one
// spot must not bury everything else.
constexpr std::size_t kReportedOverlaps = 10;
constexpr std::size_t kListedOverlaps = 3;

bool IsAnySeparatorIn(const std::string& path) {
  return path.find_first_of("/\\") != std::string::npos;
}

// A path from a root of its own on one system or the other: "/usr/...", "\\...", "D:...".
bool IsAbsoluteAnywhere(const std::string& path) {
  return path.front() == '/' || path.front() == '\\' ||
         (path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0])));
}

std::string CaseBlindText(const std::string& written, const std::string& match) {
  return Quoted(written) + " names " + Quoted(match) +
         " only when letter case is ignored or \"\\\" read as \"/\": the launcher finds it, "
         "tools that match case exactly do not";
}

// The name in a missing file's folder closest to it, written as the menu writes the folder.
std::optional<std::string> NearestFileName(const std::string& path) {
  std::size_t cut = path.size();
  while (cut > 0 && path[cut - 1] != '/' && path[cut - 1] != '\\') --cut;
  const std::string folder = path.substr(0, cut);
  std::optional<std::string> near =
      NearestName(path.substr(cut), FolderEntries(folder.empty() ? "." : ResolvePath(folder)));
  if (!near) return std::nullopt;
  return folder + *near;
}

// An edge pixel within this of the key colour in each of red, green and blue is a blend
// with it; this many of them, a tenth of the edge or more, make a fringe.
constexpr int kFringeDistance = 96;
constexpr int kFringePixels = 16;

// Enough of the file's start to tell UTF-16 by its NULs.
constexpr std::size_t kUtf16SampleBytes = 1024;

// UTF-16 of mostly ASCII text without a byte-order mark: one byte of nearly every pair NUL,
// always the same one.
bool LooksLikeUtf16WithoutMark(const std::vector<std::uint8_t>& bytes) {
  const std::size_t pairs = bytes.size() / 2;
  if (pairs < 4 || (bytes[0] == 0xFF && bytes[1] == 0xFE) ||
      (bytes[0] == 0xFE && bytes[1] == 0xFF)) {
    return false;
  }
  std::size_t even = 0, odd = 0;
  for (std::size_t i = 0; i < pairs; ++i) {
    even += bytes[2 * i] == 0;
    odd += bytes[2 * i + 1] == 0;
  }
  return std::max(even, odd) * 10 >= pairs * 9 && std::min(even, odd) * 10 <= pairs;
}

struct TLabelRef {
  TRzLabel* label;
  std::string section;
  std::string name;  // as the messages call it
};

}  // namespace

std::vector<TRzLabel*> SetupEntryLabels(TForm1& form) {
  std::vector<TRzLabel*> labels;
  for (const TForm1::TSetupEntry& entry : form.SetupEntries()) labels.push_back(entry.label);
  return labels;
}

TMenuCheck::TMenuCheck(TNullBackend& headless, const std::string& folder, TFaceMatcher match_face,
                       std::optional<std::string> language)
    : backend_(headless),
      folder_(FolderPath(folder)),
      language_(std::move(language)),
      ini_(folder_ + "dubrel.ini",
           language_ ? MenuVariantFile(folder_, {*language_}) : std::nullopt) {
  backend_.SetExecutablePath(FolderPath(folder) + "dubrel");
  TFileBytes file = ReadFileBytes(ini_.FileName(), kUtf16SampleBytes, TOversize::Cut);
  if (!file.Ok()) {
    findings_.Error(
        0, "",
        "cannot read " + ini_.FileName() + ": " + file.error + "; every key reads as missing");
  } else if (LooksLikeUtf16WithoutMark(file.bytes)) {
    findings_.Warning(0, "",
                      "the file has a NUL every other byte, so it is likely UTF-16 without a "
                      "byte-order mark: the launcher ends each line at the first NUL and reads "
                      "no keys; save it as UTF-8, or as UTF-16 with a byte-order mark");
    findings_.MarkRootCause();
  }
  CheckMenuText(ini_.Contents(), findings_);
  if (file.Ok()) CheckMissingKeys();
  RunSetup();
  if (icon_reached_) CheckWindowArea();  // the size is applied right after the picture
  CheckFiles();
  CheckTargets();
  // In a window with no area every label is out of sight, which the area's error says.
  if (setup_completed_ && form_->ClientWidth() > 0 && form_->ClientHeight() > 0) {
    CheckLayout();
    if (match_face) CheckFaces(match_face);
  }
  CheckKeyColour();
  if (setup_completed_) CheckKeyFringe();
  CheckLanguageEntries();
  if (ini_.VariantContents()) CheckVariant();
}

TMenuCheck::~TMenuCheck() = default;

// Gives the first heading of that name, ignoring ASCII case, or 0 when there is none, which
// findings take as no line.
int TMenuCheck::HeadingLine(const std::string& section) const {
  for (const auto& heading : ini_.Contents().Headings()) {
    if (AsciiEqualNoCase(heading.name, section)) return heading.line;
  }
  return 0;
}

// Falls back from the key's line to its section's heading and then to 0, so a finding about an
// absent key still points as near as possible.
int TMenuCheck::LineOf(const std::string& section, const std::string& key) const {
  if (auto entry = ini_.Contents().FindEntry(section, key)) return entry->line;
  return HeadingLine(section);
}

void TMenuCheck::CheckMissingKeys() {
  const std::pair<const char*, const char*> label_sections[] = {
      {"TITLE", "the title label stands empty"},
      {"BROWSE", "Browse stands"},
      {"EXIT", "Exit stands"}};
  for (const auto& [section, label] : label_sections) {
    if (!ini_.SectionExists(section)) {
      findings_.Warning(
          0, section,
          std::string("there is no [") + section + "] with a key: " + label + " at 0,0 in black");
    }
  }
  if (!ini_.Contents().FindEntry("MAIN", "TITLE")) {
    findings_.Warning(HeadingLine("MAIN"), "MAIN/TITLE",
                      "MAIN has no TITLE: the task bar shows the program with no title");
  }
}

void TMenuCheck::RunSetup() {
  application_ = std::make_unique<TApplication>(backend_);
  application_->Initialize();
  // The menu file alone, unless a language was asked for: not whatever this machine's is.
  application_->SetLanguages(language_ ? std::vector<std::string>{*language_}
                                       : std::vector<std::string>{});
  application_->SetTitle(kStartUpTitle);
  application_->CreateForm(form_);
  const std::size_t setup_boxes = backend_.ErrorBoxes().size();
  setup_completed_ = setup_boxes == 0;
  icon_reached_ = form_->RzFormShape1->Picture().Graphic() != nullptr;
  if (!setup_completed_) {
    std::string message = LauncherMessage(backend_.ErrorBoxes().front().text);
    std::string lost = LabelsLost(int(SetupSections(ini_).size()));
    if (!icon_reached_) {
      findings_.Error(LineOf("MAIN", "IMAGE"), "MAIN/IMAGE",
                      "the picture does not load (" + message +
                          "): the set-up stops here, so the window size, the icon, the title, " +
                          lost);
      if (ini_.ReadString("MAIN", "IMAGE", "").empty()) {
        findings_.Note("MAIN names no IMAGE, and the set-up cannot go on without a picture");
      }
      NoteIconForecast();
    } else {
      findings_.Error(
          LineOf("MAIN", "ICON"), "MAIN/ICON",
          "the icon does not load (" + message + "): the set-up stops here, so the title, " + lost);
    }
  }
  form_->Show();
  for (std::size_t i = setup_boxes; i < backend_.ErrorBoxes().size(); ++i) {
    findings_.Error(LineOf("MAIN", "IMAGE"), "MAIN/IMAGE",
                    "the picture fails when the window first shows (" +
                        LauncherMessage(backend_.ErrorBoxes()[i].text) + ")");
  }
}

void TMenuCheck::CheckWindowArea() {
  for (const char* key : {"WIDTH", "HEIGHT"}) {
    const bool wide = key[0] == 'W';
    if ((wide ? form_->ClientWidth() : form_->ClientHeight()) > 0) continue;
    auto entry = ini_.Contents().FindEntry("MAIN", key);
    std::string cause = std::string("MAIN has no ") + key;
    if (entry && entry->value.empty()) {
      cause = std::string(key) + " is empty";
    } else if (entry) {
      cause = std::string(key) + "=" + std::string(entry->value) +
              (DecodeInteger(entry->value) ? "" : " is not an integer");
    }
    findings_.Error(entry ? entry->line : HeadingLine("MAIN"), std::string("MAIN/") + key,
                    cause + ": the window is 0 pixels " + (wide ? "wide" : "tall") +
                        ", so the launcher shows only the error box \"the menu's window has no "
                        "size\"");
  }
}

void TMenuCheck::NoteIconForecast() {
  // The set-up never tries the icon after a picture that fails, so the icon's failure is no
  // error yet: only what the icon the menu names would do once the picture loads.
  const std::string icon = ini_.ReadString("MAIN", "ICON", "");
  if (icon.empty()) return;
  try {
    ReadIconFile(ReadPictureFile(ResolvePath(icon), kMaxIconFileBytes))->ChosenImage();
  } catch (const std::exception& error) {
    findings_.Note("the icon on line " + std::to_string(LineOf("MAIN", "ICON")) +
                   " would not load either (" + LauncherMessage(error.what()) + ")");
  }
}

void TMenuCheck::CheckFiles() {
  for (const char* key : {"IMAGE", "ICON"}) {
    std::string path = ini_.ReadString("MAIN", key, "");
    int line = LineOf("MAIN", key);
    if (!path.empty() && !PathExists(path)) {
      std::string match = ResolvePath(path);
      if (match != path && PathExists(match)) {
        findings_.CaseBlindMatch(line, std::string("MAIN/") + key,
                                 std::string(key) + " " + CaseBlindText(path, match));
      }
    }
  }
}

void TMenuCheck::CheckTargets() {
  for (const std::string& section : SetupSections(ini_)) {
    std::string linux_key = SetupTargetKey(ini_, section, TSystem::Linux);
    std::string windows_key = SetupTargetKey(ini_, section, TSystem::Windows);
    if (linux_key == windows_key) {
      CheckTarget(section, linux_key, std::nullopt);
    } else {
      CheckTarget(section, linux_key, TSystem::Linux);
      CheckTarget(section, windows_key, TSystem::Windows);
    }
    CheckTerminal(section);
  }
}

void TMenuCheck::CheckTerminal(const std::string& section) {
  if (ini_.ReadInteger(section, "TERMINAL", 0) == 0) return;
  const std::optional<std::string> target = SetupTarget(ini_, section, TSystem::Linux);
  if (!target) return;  // not shown on Linux
  const std::optional<std::string> opened = LinuxNonProgram(*target);
  if (!opened) return;
  findings_.Warning(LineOf(section, "TERMINAL"), section + "/TERMINAL",
                    "TERMINAL=" + ini_.ReadString(section, "TERMINAL", "") +
                        " does nothing: on Linux a click on " + section + " opens " +
                        Quoted(*target) + ", " + *opened + ", as it would without the key");
}

void TMenuCheck::CheckTarget(const std::string& section, const std::string& key,
                             std::optional<TSystem> only_on) {
  std::optional<std::string> target = SetupTarget(ini_, section, only_on.value_or(ThisSystem()));
  if (!target) return;  // the entry is left out there
  const int line = LineOf(section, key);
  const std::string key_id = section + "/" + key;
  const std::string on = only_on ? std::string(" on ") + SystemName(*only_on) : "";
  // A file of the menu's written for one system, read on the other. A missing one has its
  // error below, and one from PATH belongs to the system that has it.
  if (key == "EXE" && !target->empty() && PathExists(ResolvePath(*target))) {
    std::optional<TSystem> meant_for = ProgramSystem(*target);
    if (meant_for && only_on != meant_for) {
      TSystem other = *meant_for == TSystem::Linux ? TSystem::Windows : TSystem::Linux;
      findings_.Warning(line, key_id,
                        Quoted(*target) + " is a " + SystemName(*meant_for) + " program: on " +
                            SystemName(other) + " a click on " + section + " does not run it");
      findings_.Note("give " + section + " an " + SystemTargetKey(other) + ", or an empty " +
                     SystemTargetKey(other) + " to leave the entry out on " + SystemName(other));
    }
  }
  if (target->empty() || HasAddressScheme(*target) || PathExists(*target)) return;
  if (only_on.value_or(ThisSystem()) == ThisSystem()) {
    if (FindProgramOnPath(*target)) return;
  } else if (!IsAnySeparatorIn(*target) || IsAbsoluteAnywhere(*target)) {
    return;  // found on the other system's PATH or disks, which are not here to look at
  }
  std::string match = ResolvePath(*target);
  if (match != *target && PathExists(match)) {
    // Windows matches names regardless of case and takes "\" itself.
    if (only_on == TSystem::Windows) return;
    findings_.CaseBlindMatch(line, key_id, key + " " + CaseBlindText(*target, match));
    return;
  }
  findings_.Error(
      line, key_id,
      "the target " + Quoted(*target) + " does not exist: a click on " + section + " fails" + on);
  if (std::optional<std::string> near = NearestFileName(*target)) {
    findings_.Note("did you mean " + Quoted(*near) + "?");
  }
}

void TMenuCheck::CheckLayout() {
  // In stacking order, so that a later label is the one on top.
  std::vector<TLabelRef> labels = {{form_->rzlblClose, "EXIT", "Exit"},
                                   {form_->rzlblBrowse, "BROWSE", "Browse"},
                                   {form_->rzlblTitle, "TITLE", "the title label"}};
  for (const TForm1::TSetupEntry& entry : form_->SetupEntries()) {
    labels.push_back({entry.label, entry.section, entry.section});
  }
  const TRect window{0, 0, form_->ClientWidth(), form_->ClientHeight()};
  const TOutline* outline = Window().Shape();
  auto line_of_place = [&](const TLabelRef& ref) { return LineOf(ref.section, "LEFT"); };

  std::vector<const TLabelRef*> visible;
  for (const TLabelRef& ref : labels) {
    TRect bounds = ref.label->BoundsRect();
    TRect seen = bounds.Intersection(window);
    std::string where = " (" + std::to_string(bounds.left) + "," + std::to_string(bounds.top) +
                        " to " + std::to_string(bounds.right) + "," +
                        std::to_string(bounds.bottom) + ")";
    if (seen.IsEmpty()) {
      findings_.Warning(line_of_place(ref), ref.section,
                        ref.name + " lies outside the " + std::to_string(window.Width()) + " by " +
                            std::to_string(window.Height()) + " window" + where +
                            ": it cannot be seen or clicked");
      continue;
    }
    if (outline) {
      bool touches = false;
      for (int y = seen.top; y < seen.bottom && !touches; ++y) {
        for (int x = seen.left; x < seen.right && !touches; ++x) touches = outline->Contains(x, y);
      }
      if (!touches) {
        findings_.Warning(line_of_place(ref), ref.section,
                          ref.name + " lies wholly outside the picture's outline" + where +
                              ": it cannot be seen or clicked");
        continue;
      }
    }
    if (seen != bounds && !ref.label->Caption().empty()) {
      findings_.Warning(line_of_place(ref), ref.section,
                        ref.name + "'s caption is clipped by the window's edge" + where);
    }
    visible.push_back(&ref);
  }
  std::vector<TRect> areas;
  areas.reserve(visible.size());
  for (const TLabelRef* ref : visible)
    areas.push_back(ref->label->BoundsRect().Intersection(window));
  const TOverlaps overlaps = FindOverlaps(areas, kReportedOverlaps, kListedOverlaps);
  for (const TOverlap& overlap : overlaps.reported) {
    const TLabelRef& top = *visible[overlap.top];
    std::string covered;
    for (std::size_t i = 0; i < overlap.below.size(); ++i) {
      const TLabelRef& below = *visible[overlap.below[i]];
      const bool last = i + 1 == overlap.below.size() && overlap.more == 0;
      if (i > 0) covered += last ? " and " : ", ";
      covered += below.name;
      if (int line = line_of_place(below)) covered += " (line " + std::to_string(line) + ")";
    }
    if (overlap.more > 0) covered += " and " + std::to_string(overlap.more) + " more";
    findings_.Warning(line_of_place(top), top.section,
                      top.name + " overlaps " + covered + ": " + top.name +
                          " is drawn on top and takes the clicks");
  }
  if (overlaps.unreported > 0) {
    const TLabelRef& first = *visible[overlaps.first_unreported];
    findings_.Warning(line_of_place(first), first.section,
                      "and " + std::to_string(overlaps.unreported) + " more labels from " +
                          first.name + " on overlap labels drawn before them");
  }
}

void TMenuCheck::CheckFaces(const TFaceMatcher& match_face) {
  std::set<std::string> checked;
  for (const auto& entry : ini_.Contents().Entries()) {
    if (!AsciiEqualNoCase(entry.name, "FONT-NAME") || entry.value.empty()) continue;
    std::optional<std::string> section =
        KnownSectionName(ini_.Contents().Headings()[entry.heading].name);
    // Only the value the launcher reads: not one of a section it ignores, nor a repeat.
    if (!section || ini_.Contents().FindEntry(*section, "FONT-NAME")->line != entry.line) continue;
    std::string face(CutToBytes(entry.value, kMaxFontNameBytes));
    if (AsciiEqualNoCase(face, "Default") || !checked.insert(AsciiLower(face)).second) continue;
    std::string family = match_face(face);
    if (family.empty() || AsciiEqualNoCase(family, face)) continue;
    findings_.Warning(
        entry.line, *section + "/FONT-NAME",
        "the face " + Quoted(face) + " is not installed: it is drawn as " + Quoted(family));
  }
}

void TMenuCheck::CheckKeyFringe() {
  const TOutline* outline = Window().Shape();
  TGraphic* graphic = form_->RzFormShape1->Picture().Graphic();
  if (!outline || !graphic) return;
  const int width = outline->Width(), height = outline->Height();
  // The picture's own pixels, as the outline was made from them: the window's would cost a
  // paint of every label.
  const TImageData* pixels = graphic->ComposedPixels();
  auto canvas = pixels ? nullptr : backend_.CreateImageCanvas(width, height);
  try {
    if (canvas) {
      canvas->FillRect(Bounds(0, 0, width, height), graphic->KeyColor());
      graphic->Draw(*canvas, 0, 0);
      pixels = &canvas->Pixels();
    }
  } catch (const std::exception&) {
    return;  // the picture's failure is reported where the window first shows
  }
  if (pixels->Width() < width || pixels->Height() < height) return;
  const std::uint32_t key = OpaquePixel(ColorToRgb(graphic->KeyColor()));
  auto near_key = [key](std::uint32_t pixel) {
    for (int shift : {0, 8, 16}) {
      if (std::abs(int(pixel >> shift & 0xFF) - int(key >> shift & 0xFF)) > kFringeDistance) {
        return false;
      }
    }
    return true;
  };
  auto outside = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < width && y < height && !outline->Contains(x, y);
  };
  int edge = 0, fringe = 0;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (!outline->Contains(x, y)) continue;
      if (!outside(x - 1, y) && !outside(x + 1, y) && !outside(x, y - 1) && !outside(x, y + 1)) {
        continue;
      }
      ++edge;
      fringe += near_key(pixels->Pixel(x, y));
    }
  }
  // A few such pixels are the drawing's own colours; a fringe runs along much of the edge.
  if (fringe < kFringePixels || fringe * 10 < edge) return;
  findings_.Warning(LineOf("MAIN", "IMAGE"), "MAIN/IMAGE",
                    "the picture's edge has " + std::to_string(fringe) +
                        " pixels close to the key colour; draw it without anti-aliasing against "
                        "the key colour");
  findings_.Note(
      "smoothed edges blend into the key colour, and the blend shows round the window "
      "on every desktop");
}

void TMenuCheck::CheckKeyColour() {
  const TOutline* outline = Window().Shape();
  if (!outline) return;
  // Cut-outs that a designer means are large or open to the edge; a few key-coloured pixels
  // enclosed by the picture are a drawing slip that punches holes into the window.
  constexpr int kStraySpotPixels = 4;
  const int width = outline->Width(), height = outline->Height();
  std::vector<bool> seen(std::size_t(width) * std::size_t(height));
  auto index = [width](int x, int y) {
    return std::size_t(y) * std::size_t(width) + std::size_t(x);
  };
  int spots = 0;
  TPoint first;
  std::vector<TPoint> pending;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      if (seen[index(x, y)] || outline->Contains(x, y)) continue;
      // One spot of the key colour, four-connected, walked whole.
      int size = 0;
      bool open_to_edge = false;
      TPoint top_left{x, y};
      pending.assign(1, {x, y});
      seen[index(x, y)] = true;
      while (!pending.empty()) {
        TPoint at = pending.back();
        pending.pop_back();
        ++size;
        for (TPoint next : {TPoint{at.x - 1, at.y}, TPoint{at.x + 1, at.y}, TPoint{at.x, at.y - 1},
                            TPoint{at.x, at.y + 1}}) {
          if (next.x < 0 || next.y < 0 || next.x >= width || next.y >= height) {
            open_to_edge = true;
          } else if (!seen[index(next.x, next.y)] && !outline->Contains(next.x, next.y)) {
            seen[index(next.x, next.y)] = true;
            pending.push_back(next);
          }
        }
      }
      if (open_to_edge || size > kStraySpotPixels) continue;
      if (spots++ == 0) first = top_left;
    }
  }
  if (spots == 0) return;
  findings_.Warning(LineOf("MAIN", "IMAGE"), "MAIN/IMAGE",
                    "the key colour (the bottom-left pixel's) also stands inside the picture in " +
                        std::to_string(spots) + " spot" + (spots == 1 ? "" : "s") + " of at most " +
                        std::to_string(kStraySpotPixels) + " pixels, the first at " +
                        std::to_string(first.x) + "," + std::to_string(first.y) +
                        ": each is a hole in the window");
}

// A switch entry naming a language with no file sets the menu up from the menu file alone.
void TMenuCheck::CheckLanguageEntries() {
  for (const std::string& section : SetupSections(ini_)) {
    const std::string language = ini_.ReadString(section, "LANGUAGE", "");
    if (language.empty() || MenuVariantFile(folder_, {language})) continue;
    const std::string tag = NormalLanguageTag(language);
    std::string files = "dubrel." + tag + ".ini";
    if (tag.find('-') != std::string::npos)
      files += " nor dubrel." + tag.substr(0, tag.find('-')) + ".ini";
    findings_.Warning(LineOf(section, "LANGUAGE"), section + "/LANGUAGE",
                      section + " switches to " + Quoted(language) + ", but there is no " + files +
                          " beside the menu: the switch shows the menu file alone");
  }
}

// The key in the variant that a finding about a whole label points at: what it shows, then
// where, then its font.
std::optional<TIniContents::TEntry> LabelKeyInVariant(const TIniContents& variant,
                                                      const std::string& section) {
  for (const char* key :
       {"CAPTION", "TEXT", "LEFT", "TOP", "FONT-SIZE", "FONT-NAME", "FONT-STYLE"}) {
    if (auto entry = variant.FindEntry(section, key)) return entry;
  }
  return std::nullopt;
}

// The variant's own text, and every finding about a key it sets told at its line there; keys
// of its own that the menu file lacks are for its readers alone.
void TMenuCheck::CheckVariant() {
  const TIniContents& variant = *ini_.VariantContents();
  const std::string name = ini_.VariantFileName()->substr(folder_.size());
  for (TFinding& finding : const_cast<std::vector<TFinding>&>(findings_.All())) {
    const std::size_t slash = finding.key.find('/');
    const std::string section = finding.key.substr(0, slash);
    std::optional<TIniContents::TEntry> entry =
        slash == std::string::npos ? LabelKeyInVariant(variant, section)
                                   : variant.FindEntry(section, finding.key.substr(slash + 1));
    if (!entry) continue;
    finding.line = entry->line;
    finding.variant = name;
  }
  TFindings own;
  CheckMenuText(variant, own, &ini_.Contents());
  for (const TIniContents::TEntry& entry : variant.Entries()) {
    const std::string_view section = variant.Headings()[entry.heading].name;
    const std::optional<std::string> known = KnownSectionName(section);
    const TKeyInfo* key = known ? FindKey(*known, entry.name) : nullptr;
    // An unknown name has a finding of its own.
    if (!key || ini_.Contents().Find(section, entry.name)) continue;
    own.Warning(entry.line, *known + "/" + key->name,
                std::string("dubrel.ini has no ") + key->name + " in [" + *known +
                    "]: readers of other languages get its default instead");
  }
  for (TFinding finding : own.All()) {
    finding.variant = name;
    findings_.Add(std::move(finding));
  }
}

void AddVariantFindings(const std::string& folder,
                        const std::function<TCheckPlatform()>& make_platform, TFindings& findings) {
  std::set<std::string> told;
  for (const TFinding& finding : findings.All()) told.insert(finding.message);
  for (const TMenuVariantFile& variant : MenuVariantFiles(folder)) {
    TCheckPlatform platform = make_platform();
    const TMenuCheck check(*platform.backend, folder, platform.match_face, variant.tag);
    for (const TFinding& finding : check.Findings().All()) {
      // What the menu file causes for every reader is told once, for the menu file.
      if (!finding.variant.empty() && !told.count(finding.message)) findings.Add(finding);
    }
  }
}

}  // namespace dubrel
