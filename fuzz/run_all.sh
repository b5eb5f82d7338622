#!/bin/sh
# Builds the fuzz preset and runs every fuzzer of fuzz/corpus/ twice: over its whole seed corpus,
# every input once (any crash, leak, sanitizer report or broken property fails), then a short
# exploration from those seeds with a fixed seed, so that a failure can be rerun as it happened.
# What an exploration finds goes to a directory of its own, never into the seeds.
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
  echo "== $name: every input of $corpus once"
  if ! "$fuzzer" -runs=0 -timeout=20 -artifact_prefix="$artifacts/$name-" "$corpus"; then
    failed="$failed $name(corpus)"
    continue
  fi
  echo "== $name: $seconds s of exploration, -seed=$seed"
  mkdir -p "$found/$name"
  if ! "$fuzzer" -seed="$seed" -max_total_time="$seconds" -timeout=20 \
    -artifact_prefix="$artifacts/$name-" "$found/$name" "$corpus"; then
    failed="$failed $name(exploration)"
  fi
done
rm -rf "$found"

if [ -n "$failed" ]; then
  echo "fuzzing failed:$failed" >&2
  echo "the input that failed is in $artifacts/; rerun it with build-fuzz/fuzz/NAME FILE" >&2
  exit 1
fi
echo "fuzzing passed"
