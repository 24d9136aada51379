// Fontconfig aliases from the Windows face names that menus ask for to Debian's free fonts.
#include "platform/x11/font_aliases.h"

#include <fontconfig/fontconfig.h>
#include <pango/pangocairo.h>
#include <pango/pangofc-fontmap.h>

namespace dubrel {

namespace {

// Strong bindings, so that the face a menu names wins over the locale's language when
// fontconfig ranks fonts; the fallbacks follow in order of likeness.
constexpr const char kAliases[] = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "fonts.dtd">
<fontconfig>
  <alias binding="strong">
    <family>MS Sans Serif</family><family>MS Shell Dlg</family><family>MS Shell Dlg 2</family>
    <family>Tahoma</family><family>Verdana</family>
    <prefer><family>DejaVu Sans</family><family>Liberation Sans</family></prefer>
    <default><family>sans-serif</family></default>
  </alias>
  <alias binding="strong">
    <family>Arial</family>
    <prefer><family>Liberation Sans</family><family>DejaVu Sans</family></prefer>
    <default><family>sans-serif</family></default>
  </alias>
  <alias binding="strong">
    <family>Times New Roman</family><family>MS Serif</family>
    <prefer><family>Liberation Serif</family><family>DejaVu Serif</family></prefer>
    <default><family>serif</family></default>
  </alias>
  <alias binding="strong">
    <family>Courier New</family>
    <prefer><family>Liberation Mono</family><family>DejaVu Sans Mono</family></prefer>
    <default><family>monospace</family></default>
  </alias>
  <alias binding="strong">
    <family>楷体_GB2312</family><family>楷体</family><family>KaiTi</family>
    <family>KaiTi_GB2312</family>
    <prefer><family>AR PL UKai CN</family><family>AR PL UMing CN</family></prefer>
    <default><family>serif</family></default>
  </alias>
  <alias binding="strong">
    <family>宋体</family><family>新宋体</family><family>SimSun</family><family>NSimSun</family>
    <prefer><family>AR PL UMing CN</family><family>AR PL UKai CN</family></prefer>
    <default><family>serif</family></default>
  </alias>
  <alias binding="strong">
    <family>黑体</family><family>SimHei</family><family>微软雅黑</family>
    <family>Microsoft YaHei</family>
    <prefer><family>WenQuanYi Zen Hei</family><family>AR PL UMing CN</family></prefer>
    <default><family>sans-serif</family></default>
  </alias>
</fontconfig>
)";

}  // namespace

void LoadFontAliases() {
  static bool loaded = false;
  if (loaded) return;
  loaded = true;
  FcConfigParseAndLoadFromMemory(FcConfigGetCurrent(),
                                 reinterpret_cast<const FcChar8*>(kAliases), FcFalse);
  // Pango caches its font matches; it must forget any made before the aliases existed.
  PangoFontMap* font_map = pango_cairo_font_map_get_default();
  if (PANGO_IS_FC_FONT_MAP(font_map)) pango_fc_font_map_config_changed(PANGO_FC_FONT_MAP(font_map));
}

}  // namespace dubrel
