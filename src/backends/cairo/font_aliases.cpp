// Fontconfig aliases from the Windows face names that menus ask for to Debian's free fonts.
#include "backends/cairo/font_aliases.h"

#include <fontconfig/fontconfig.h>
#include <strings.h>

#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dubrel {

namespace {

struct TAliasGroup {
  std::vector<const char*> faces;
  std::vector<const char*> prefer;  // in order of likeness
  const char* generic;
};

const std::vector<TAliasGroup>& AliasGroups() {
  static const std::vector<TAliasGroup> groups = {
      {{"MS Sans Serif", "MS Shell Dlg", "MS Shell Dlg 2", "Tahoma", "Verdana"},
       {"DejaVu Sans", "Liberation Sans"},
       "sans-serif"},
      {{"Arial"}, {"Liberation Sans", "DejaVu Sans"}, "sans-serif"},
      {{"Times New Roman", "MS Serif"}, {"Liberation Serif", "DejaVu Serif"}, "serif"},
      {{"Courier New"}, {"Liberation Mono", "DejaVu Sans Mono"}, "monospace"},
      {{"楷体_GB2312", "楷体", "KaiTi", "KaiTi_GB2312"},
       {"AR PL UKai CN", "AR PL UMing CN"},
       "serif"},
      {{"宋体", "新宋体", "SimSun", "NSimSun"}, {"AR PL UMing CN", "AR PL UKai CN"}, "serif"},
      {{"黑体", "SimHei", "微软雅黑", "Microsoft YaHei"},
       {"WenQuanYi Zen Hei", "AR PL UMing CN"},
       "sans-serif"},
  };
  return groups;
}

// Strong bindings, so that the face a menu names wins over the locale's language when
// fontconfig ranks fonts. Fontconfig takes one family per alias.
std::string AliasesXml() {
  std::string xml =
      "<?xml version=\"1.0\"?>\n<!DOCTYPE fontconfig SYSTEM \"fonts.dtd\">\n<fontconfig>\n";
  for (const TAliasGroup& group : AliasGroups()) {
    for (const char* face : group.faces) {
      xml += "  <alias binding=\"strong\"><family>";
      xml += face;
      xml += "</family><prefer>";
      for (const char* family : group.prefer) xml += std::string("<family>") + family + "</family>";
      xml += "</prefer><default><family>";
      xml += group.generic;
      xml += "</family></default></alias>\n";
    }
  }
  return xml + "</fontconfig>\n";
}

// Initialises fontconfig (its configuration files and font caches: the largest single
// cost of starting) with our aliases added to that same configuration.
void AddAliasesToConfiguration() {
  const std::string xml = AliasesXml();
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                 reinterpret_cast<const FcChar8*>(xml.c_str()), FcFalse);
}

std::mutex g_loading_mutex;
std::future<void> g_loading;  // left unfinished at exit, its destructor waits for it
bool g_loaded = false;

}  // namespace

void StartLoadingFontAliases() {
  std::lock_guard lock(g_loading_mutex);
  if (g_loaded || g_loading.valid()) return;
  g_loading = std::async(std::launch::async, AddAliasesToConfiguration);
}

void LoadFontAliases() {
  std::lock_guard lock(g_loading_mutex);
  if (g_loaded) return;
  g_loaded = true;
  if (g_loading.valid()) {
    g_loading.get();
  } else {
    AddAliasesToConfiguration();
  }
}

namespace {

// The family fontconfig draws a face with, through our aliases; empty when none.
std::string MatchedFamily(const std::string& face) {
  LoadFontAliases();
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> pattern(FcPatternCreate(),
                                                                  &FcPatternDestroy);
  FcPatternAddString(pattern.get(), FC_FAMILY, reinterpret_cast<const FcChar8*>(face.c_str()));
  FcConfigSubstitute(nullptr, pattern.get(), FcMatchPattern);
  FcDefaultSubstitute(pattern.get());
  FcResult result = FcResultNoMatch;
  std::unique_ptr<FcPattern, decltype(&FcPatternDestroy)> match(
      FcFontMatch(nullptr, pattern.get(), &result), &FcPatternDestroy);
  FcChar8* family = nullptr;
  if (!match || FcPatternGetString(match.get(), FC_FAMILY, 0, &family) != FcResultMatch) return "";
  return reinterpret_cast<const char*>(family);
}

}  // namespace

namespace {

bool IsAliasedFace(const std::string& face) {
  for (const TAliasGroup& group : AliasGroups()) {
    for (const char* alias : group.faces) {
      if (strcasecmp(alias, face.c_str()) == 0) return true;
    }
  }
  return false;
}

}  // namespace

// Asked only from the thread that lays text out, so the cache needs no lock.
std::string AliasedFamily(const std::string& face) {
  static std::map<std::string, std::string> resolved;
  if (auto found = resolved.find(face); found != resolved.end()) return found->second;
  std::string family = IsAliasedFace(face) ? MatchedFamily(face) : face;
  if (family.empty()) family = face;
  return resolved.emplace(face, family).first->second;
}

std::string ReplacementFamily(const std::string& face) {
  const std::string found = MatchedFamily(face);
  if (found.empty() || strcasecmp(found.c_str(), face.c_str()) == 0) return "";
  for (const TAliasGroup& group : AliasGroups()) {
    for (const char* alias : group.faces) {
      if (strcasecmp(alias, face.c_str()) != 0) continue;
      for (const char* preferred : group.prefer) {
        if (found == preferred) return "";
      }
    }
  }
  return found;
}

}  // namespace dubrel
