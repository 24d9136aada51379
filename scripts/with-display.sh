# Sourced: when there is no display, starts a private Xvfb and exports DISPLAY for it.
if [ -z "${DISPLAY:-}" ]; then
  exec {dubrel_display_fd}<> <(:)
  Xvfb -displayfd "$dubrel_display_fd" -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  dubrel_xvfb_pid=$!
  read -r -u "$dubrel_display_fd" dubrel_display_number
  export DISPLAY=":$dubrel_display_number"
  trap 'kill $dubrel_xvfb_pid 2>/dev/null' EXIT
  dubrel_private_display=1
fi
