// Interns every atom in one round trip, through XCB, so that the answers can be read later.
#include "backends/x11/x11_atoms.h"

#include <X11/Xlib-xcb.h>

#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>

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

xcb_intern_atom_cookie_t Intern(xcb_connection_t* connection, const std::string& name) {
  return xcb_intern_atom(connection, 0, std::uint16_t(name.size()), name.c_str());
}

}  // namespace

TAtomsRequest::TAtomsRequest(Display* display) : connection_(XGetXCBConnection(display)) {
  for (const TAtomName& atom : kAtomNames) cookies_.push_back(Intern(connection_, atom.name));
  cookies_.push_back(Intern(connection_, "_NET_WM_CM_S" + std::to_string(DefaultScreen(display))));
  xcb_flush(connection_);
}

TAtomsRequest::~TAtomsRequest() {
  for (const xcb_intern_atom_cookie_t& cookie : cookies_) {
    xcb_discard_reply(connection_, cookie.sequence);
  }
}

TAtoms TAtomsRequest::Take() {
  TAtoms atoms;
  const auto answer = [&](xcb_intern_atom_cookie_t cookie) -> Atom {
    xcb_generic_error_t* error = nullptr;
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection_, cookie, &error);
    std::free(error);
    const Atom atom = reply ? reply->atom : None;
    std::free(reply);
    return atom;
  };
  for (std::size_t i = 0; i < std::size(kAtomNames); ++i) {
    atoms.*kAtomNames[i].member = answer(cookies_[i]);
  }
  atoms.net_wm_cm = answer(cookies_.back());
  cookies_.clear();
  return atoms;
}

}  // namespace dubrel
