// The atoms the backend speaks to window managers with, interned once per display.
#pragma once

#include <X11/Xlib.h>

namespace dubrel {

struct TAtoms {
  explicit TAtoms(Display* display);

  Atom wm_protocols;
  Atom wm_delete_window;
  Atom utf8_string;
  Atom net_wm_name;
  Atom net_wm_pid;
  Atom net_wm_icon;
  Atom net_wm_window_type;
  Atom net_wm_window_type_normal;
  Atom net_wm_window_type_dialog;
  Atom net_wm_state;
  Atom net_wm_state_modal;
  Atom net_wm_moveresize;
  Atom net_active_window;
  Atom net_supported;
  Atom net_supporting_wm_check;
  Atom motif_wm_hints;
};

}  // namespace dubrel
