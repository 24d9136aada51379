// Interns every atom in one round trip.
#include "backends/x11/x11_atoms.h"

#include <iterator>

namespace dubrel {

namespace {

// Pairs each atom's name with the TAtoms member that receives it, so that the constructor can ask
// for them in a single XInternAtoms call and store the replies by position.
struct TAtomName {
  const char* name;
  Atom TAtoms::*member;
};

// A new TAtoms member needs a row here: the members have no initialisers, so one left out would
// hold an indeterminate value.
constexpr TAtomName kAtomNames[] = {
    {"WM_PROTOCOLS", &TAtoms::wm_protocols},
    {"WM_DELETE_WINDOW", &TAtoms::wm_delete_window},
    {"UTF8_STRING", &TAtoms::utf8_string},
    {"_NET_WM_NAME", &TAtoms::net_wm_name},
    {"_NET_WM_PID", &TAtoms::net_wm_pid},
    {"_NET_WM_ICON", &TAtoms::net_wm_icon},
    {"_NET_WM_WINDOW_TYPE", &TAtoms::net_wm_window_type},
    {"_NET_WM_WINDOW_TYPE_NORMAL", &TAtoms::net_wm_window_type_normal},
    {"_NET_WM_WINDOW_TYPE_DIALOG", &TAtoms::net_wm_window_type_dialog},
    {"_NET_WM_STATE", &TAtoms::net_wm_state},
    {"_NET_WM_STATE_MODAL", &TAtoms::net_wm_state_modal},
    {"_NET_WM_MOVERESIZE", &TAtoms::net_wm_moveresize},
    {"_NET_ACTIVE_WINDOW", &TAtoms::net_active_window},
    {"_NET_SUPPORTED", &TAtoms::net_supported},
    {"_NET_SUPPORTING_WM_CHECK", &TAtoms::net_supporting_wm_check},
    {"_MOTIF_WM_HINTS", &TAtoms::motif_wm_hints},
};

}  // namespace

TAtoms::TAtoms(Display* display) {
  constexpr int kCount = int(std::size(kAtomNames));
  char* names[kCount];
  for (int i = 0; i < kCount; ++i) names[i] = const_cast<char*>(kAtomNames[i].name);
  Atom atoms[kCount];
  // False makes the server create a name it does not know yet, instead of returning None for it.
  XInternAtoms(display, names, kCount, False, atoms);
  for (int i = 0; i < kCount; ++i) this->*kAtomNames[i].member = atoms[i];
}

}  // namespace dubrel
