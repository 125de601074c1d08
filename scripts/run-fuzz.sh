#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, on a copy of its seed corpus
# (tests/fuzz/corpus/<target>/), so the corpus in the tree is never changed.
# Exits non-zero when any target finds a crash, a leak, an input that runs over a minute or a
# sanitizer report; the reproducing input is left under BUILD_DIR/fuzz-artifacts/<target>/.
#
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
#
# FUZZ_JOBS targets run at once (default: the number of cores, at most 4, as each may take up to
# 2 GB); each one's output is printed whole when it ends.
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
BUILD_DIR=$(cd "$1" && pwd) || exit 2
SECONDS_PER_TARGET=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGETS=(text_reader_fuzz binary_reader_fuzz session_receive_fuzz tcp_receive_fuzz tcp_server_fuzz lobby_server_fuzz
         xfile_reader_fuzz keyframe_cache_fuzz codecs_fuzz chat_message_fuzz command_blocks_fuzz text_buffer_fuzz
         terrain_cache_fuzz ply_reader_fuzz)

# A sanitizer report of undefined behaviour is a finding like a crash.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

# Runs one target; its output goes to WORK/TARGET.log, its result to WORK/TARGET.failed.
fuzz_one() {
  local target=$1
  local binary="$BUILD_DIR/tests/fuzz/$target"
  local corpus="$WORK/$target"
  local artifacts="$BUILD_DIR/fuzz-artifacts/$target"
  mkdir -p "$corpus" "$artifacts"
  if [ -d "$ROOT/tests/fuzz/corpus/$target" ]; then
    cp -r "$ROOT/tests/fuzz/corpus/$target/." "$corpus/"
  fi
  # The command blocks start from the written forms of the command fixtures, as text
  # (a first byte that is even picks the text form).
  if [ "$target" = command_blocks_fuzz ]; then
    for fixture in "$ROOT"/tests/fixtures/commands/*.txt "$ROOT"/tests/fixtures/commands/bad/*.txt; do
      [ -f "$fixture" ] && { printf 't'; cat "$fixture"; } >"$corpus/$(basename "$(dirname "$fixture")")-$(basename "$fixture")"
    done
  fi
  # A fixed seed keeps CI runs reproducible; set FUZZ_SEED=0 for a fresh seed each run.
  # The time limit of one input is wall-clock time: on a machine loaded by other work an input
  # of a millisecond has been stalled for more than 10 seconds, so the limit is a minute, still
  # enough to catch a loop that never ends.
  local options=(-seed="${FUZZ_SEED:-1}" -max_total_time="$SECONDS_PER_TARGET" -timeout=60 -rss_limit_mb=2048
                 -artifact_prefix="$artifacts/" -print_final_stats=1)
  if [ -f "$ROOT/tests/fuzz/$target.dict" ]; then
    options+=(-dict="$ROOT/tests/fuzz/$target.dict")
  fi
  echo "run-fuzz: $target for ${SECONDS_PER_TARGET}s"
  if ! "$binary" "${options[@]}" "$corpus"; then
    echo "run-fuzz: $target FAILED; inputs in $artifacts" >&2
    touch "$WORK/$target.failed"
  fi
}

jobs_max=${FUZZ_JOBS:-$(nproc)}
[ "$jobs_max" -gt 4 ] && [ -z "${FUZZ_JOBS:-}" ] && jobs_max=4
[ "$jobs_max" -ge 1 ] || jobs_max=1

failed=0
running=()
# Prints the output of the oldest running target once it has ended.
finish_oldest() {
  wait "${running[0]%%:*}"
  local target=${running[0]#*:}
  cat "$WORK/$target.log"
  [ -e "$WORK/$target.failed" ] && failed=1
  running=("${running[@]:1}")
}
for target in "${TARGETS[@]}"; do
  if [ ! -x "$BUILD_DIR/tests/fuzz/$target" ]; then
    echo "run-fuzz: $BUILD_DIR/tests/fuzz/$target is missing (build the fuzz_targets target first)" >&2
    failed=1
    continue
  fi
  [ ${#running[@]} -ge "$jobs_max" ] && finish_oldest
  fuzz_one "$target" >"$WORK/$target.log" 2>&1 &
  running+=("$!:$target")
done
while [ ${#running[@]} -gt 0 ]; do finish_oldest; done
# The findings once more at the very end, where a reader of only the log's last lines sees them.
for target in "${TARGETS[@]}"; do
  [ -e "$WORK/$target.failed" ] || continue
  echo "run-fuzz: $target FAILED; its report:"
  grep -E -A4 'ERROR|SUMMARY|WARNING|Test unit written|differ|different|libFuzzer: |Assertion|abort' "$WORK/$target.log" | head -40
done
exit $failed
