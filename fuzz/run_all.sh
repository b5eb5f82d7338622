#!/bin/sh
# Builds the fuzz preset and runs every fuzzer of fuzz/corpus/ once: over its whole seed corpus,
# every input once (any crash, leak, sanitizer report or broken property fails), then from those
# seeds a short exploration with a fixed seed, so that a failure can be rerun as it happened. The
# seeds are loaded once, in the same run: the exploration's seconds are counted from the moment
# the fuzzer has run them all (libFuzzer's own time limit counts from its start, and the seeds of
# a large corpus would take it all). What an exploration finds goes to a directory of its own,
# never into the seeds.
#
#   sh fuzz/run_all.sh [SECONDS]    seconds of exploration per fuzzer, 30 unless given
#
# UNCOOL_FUZZ_SEED sets the exploration's seed (20 unless set); UNCOOL_FUZZ_JOBS the build's jobs.
set -e
cd "$(dirname "$0")/.."
seconds=${1:-30}
seed=${UNCOOL_FUZZ_SEED:-20}
cmake --preset fuzz
cmake --build --preset fuzz -j"${UNCOOL_FUZZ_JOBS:-2}"

found=$(mktemp -d "${TMPDIR:-/tmp}/uncool-fuzz-found-XXXXXX")
artifacts=build-fuzz/fuzz/artifacts
mkdir -p "$artifacts"
failed=""
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  fuzzer=build-fuzz/fuzz/$name
  echo "== $name: every input of $corpus once, then $seconds s of exploration, -seed=$seed"
  mkdir -p "$found/$name"
  log=$found/$name.log
  "$fuzzer" -seed="$seed" -timeout=20 -artifact_prefix="$artifacts/$name-" \
    "$found/$name" "$corpus" >"$log" 2>&1 &
  pid=$!
  # Every seed has run once when the fuzzer says INITED. It is then given the seconds, and
  # stopped by an interrupt, after which it exits with 72; any other status is a failure.
  while kill -0 "$pid" 2>/dev/null && ! grep -q INITED "$log"; do sleep 1; done
  stopped=no
  if kill -0 "$pid" 2>/dev/null; then
    sleep "$seconds"
    kill -INT "$pid" 2>/dev/null && stopped=yes
  fi
  status=0
  wait "$pid" || status=$?
  cat "$log"
  if [ "$status" -ne 0 ] && ! { [ "$stopped" = yes ] && [ "$status" -eq 72 ]; }; then
    part=corpus
    if grep -q INITED "$log"; then part=exploration; fi
    failed="$failed $name($part)"
  fi
done
rm -rf "$found"

if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed" >&2
  echo "the input that failed is in $artifacts/; rerun it with build-fuzz/fuzz/NAME FILE" >&2
  exit 1
fi
echo "fuzzing passed"
