# Sourced by the tests that drive the game's window:
#
#   scratch_game DATA WORK
#
# makes WORK/game a scratch copy of DATA (without its logs) with a settings.txt for a
# 1024 x 768 window, and WORK/run the runtime folder, with no sound device. A test appends
# its own settings to WORK/game/settings.txt and chooses its video driver.
#
#   window_game DATA WORK
#
# does the same for a run on a virtual X server: the display's own video driver, and no
# leak report under AddressSanitizer (Mesa's software driver keeps a few small blocks,
# calloc'd in code without frame pointers, that the leak checker cannot name or suppress).
scratch_game() {
  local data=$1 work=$2
  mkdir -p "$work/run" && chmod 700 "$work/run"
  export XDG_RUNTIME_DIR="$work/run" SDL_AUDIODRIVER=dummy
  cp -r "$data" "$work/game"
  rm -rf "$work/game/logs"
  cat >"$work/game/settings.txt" <<'SETTINGS'
graphics=
{
size=
{
	x=1024
	y=768
}
fullScreen=no
}
SETTINGS
}
window_game() {
  export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
  unset SDL_VIDEODRIVER
  scratch_game "$1" "$2"
}
