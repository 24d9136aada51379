// The atoms the backend speaks to window managers with, interned once per display.
#pragma once

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <vector>

namespace dubrel {

struct TAtoms {
  Atom wm_protocols = None;
  Atom wm_delete_window = None;
  Atom utf8_string = None;
  Atom net_wm_name = None;
  Atom net_wm_pid = None;
  Atom net_wm_icon = None;
  Atom net_wm_window_type = None;
  Atom net_wm_window_type_normal = None;
  Atom net_wm_window_type_dialog = None;
  Atom net_wm_state = None;
  Atom net_wm_state_modal = None;
  Atom net_wm_moveresize = None;
  Atom net_active_window = None;
  Atom net_supported = None;
  Atom net_supporting_wm_check = None;
  Atom motif_wm_hints = None;
  Atom net_wm_cm = None;  // the default screen's _NET_WM_CM_Sn: its owner composites
};

// Every atom asked for at once when it is made; Take() reads the answers, so that the
// server answers while other work is done.
class TAtomsRequest {
 public:
  explicit TAtomsRequest(Display* display);
  ~TAtomsRequest();
  TAtomsRequest(const TAtomsRequest&) = delete;
  TAtomsRequest& operator=(const TAtomsRequest&) = delete;

  // Once: waits only for answers not yet come; an atom the server did not give is None.
  TAtoms Take();

 private:
  xcb_connection_t* connection_;
  std::vector<xcb_intern_atom_cookie_t> cookies_;
};

}  // namespace dubrel
