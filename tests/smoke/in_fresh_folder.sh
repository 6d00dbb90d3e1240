# Sourced by the scripts that drive the real program, with `data` set: runs
# the calling script again under Xvfb in a fresh folder that holds a copy of
# $data as Data, and ends with its code. Inside, SMOKE_WORK names the folder.
if [ -z "${SMOKE_INNER:-}" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  cp -r "$data" "$work/Data"
  # -noreset: the server outlives each of its clients, as a desktop session's
  # does; otherwise every xdotool that leaves resets it, refusing a program
  # that connects just then.
  # SMOKE_DISPLAY: the first display number tried (xvfb-run's own otherwise).
  SMOKE_INNER=1 SMOKE_WORK=$work xvfb-run -a ${SMOKE_DISPLAY:+-n "$SMOKE_DISPLAY"} \
    -s "-screen 0 1280x1024x24 -noreset" "$0" "$@" && exit 0 || exit $?
fi
cd "$SMOKE_WORK"
