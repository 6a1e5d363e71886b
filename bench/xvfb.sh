# Sourced by the window benchmarks: starts Xvfb on the first free display,
# its root black so that the first lit pixel is the program's, and waits for
# its socket. Sets disp and xpid; the caller stops $xpid when it exits.
start_xvfb() {
  disp=90
  while [ -e /tmp/.X11-unix/X$disp ] || [ -e /tmp/.X$disp-lock ]; do disp=$((disp + 1)); done
  Xvfb :$disp -screen 0 700x1000x24 -br -nolisten tcp >/dev/null 2>&1 & xpid=$!
  for _ in $(seq 50); do [ -e /tmp/.X11-unix/X$disp ] && break; sleep 0.1; done
}
