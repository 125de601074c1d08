#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build for SECONDS each, on a copy of its seed corpus
# (tests/fuzz/corpus/<target>/), so the corpus in the tree is never changed.
# Exits non-zero when any target finds a crash, a leak, a timeout or a sanitizer report;
# the reproducing input is left under BUILD_DIR/fuzz-artifacts/<target>/.
#
#   scripts/run-fuzz.sh BUILD_DIR SECONDS
set -uo pipefail

if [ $# -ne 2 ]; then
  echo "usage: $0 BUILD_DIR SECONDS" >&2
  exit 2
fi
BUILD_DIR=$(cd "$1" && pwd) || exit 2
SECONDS_PER_TARGET=$2
ROOT=$(cd "$(dirname "$0")/.." && pwd)
TARGETS=(text_reader_fuzz binary_reader_fuzz session_receive_fuzz tcp_receive_fuzz lobby_server_fuzz xfile_reader_fuzz
         keyframe_cache_fuzz codecs_fuzz chat_message_fuzz command_blocks_fuzz)

# A sanitizer report of undefined behaviour is a finding like a crash.
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT

failed=0
for target in "${TARGETS[@]}"; do
  binary="$BUILD_DIR/tests/fuzz/$target"
  if [ ! -x "$binary" ]; then
    echo "run-fuzz: $binary is missing (build the fuzz_targets target first)" >&2
    failed=1
    continue
  fi
  corpus="$WORK/$target"
  artifacts="$BUILD_DIR/fuzz-artifacts/$target"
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
  options=(-seed="${FUZZ_SEED:-1}" -max_total_time="$SECONDS_PER_TARGET" -timeout=10 -rss_limit_mb=2048
           -artifact_prefix="$artifacts/" -print_final_stats=1)
  if [ -f "$ROOT/tests/fuzz/$target.dict" ]; then
    options+=(-dict="$ROOT/tests/fuzz/$target.dict")
  fi
  echo "run-fuzz: $target for ${SECONDS_PER_TARGET}s"
  if ! "$binary" "${options[@]}" "$corpus"; then
    echo "run-fuzz: $target FAILED; inputs in $artifacts" >&2
    failed=1
  fi
done
exit $failed
