#!/usr/bin/env bash
# Runs the decoder's fuzz target for a given time:
#   tools/fuzz_decoder/run_fuzzer.sh <minutes> [workers=4] [build folder=build-fuzz]
# Builds it with clang (AddressSanitizer, UndefinedBehaviorSanitizer, coverage) when needed,
# writes the seed corpus, and fuzzes in fork mode so that the run goes on after a find. Every
# input that crashed, hung or ran out of memory lands in <build>/fuzz/artifacts/; copy each
# into tests/kelm/objects/regressions/ once it is mended.
set -euo pipefail
cd "$(dirname "$0")/../.."
minutes=${1:?minutes}
workers=${2:-4}
build=${3:-build-fuzz}
mkdir -p "$build"
if [ ! -x "$build/bin/fuzz_decoder" ] || [ "${FUZZ_REBUILD:-1}" = 1 ]; then
  CC=clang CXX=clang++ cmake -S . -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFENNIC_FUZZ=ON \
    > "$build/configure.log" 2>&1 || { cat "$build/configure.log"; exit 1; }
  cmake --build "$build" -j "$workers" --target fuzz_decoder fuzz_seeds > "$build/build.log" 2>&1 || { tail -40 "$build/build.log"; exit 1; }
fi
out=$build/fuzz
mkdir -p "$out/corpus" "$out/seeds" "$out/artifacts"
"$build/bin/fuzz_seeds" "$out/seeds" > /dev/null
export ASAN_OPTIONS=detect_leaks=1:allocator_may_return_null=1:handle_abort=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
"$build/bin/fuzz_decoder" -fork="$workers" -ignore_crashes=1 -ignore_timeouts=1 -ignore_ooms=1 \
  -max_total_time=$((minutes * 60)) -timeout=10 -rss_limit_mb=1200 -malloc_limit_mb=700 -max_len=262144 \
  -dict=tools/fuzz_decoder/decoder.dict -artifact_prefix="$out/artifacts/" "$out/corpus" "$out/seeds" 2>&1 | tee "$out/run.log" | grep -E "^#[0-9]+.*(INITED|DONE|pulse)|crash|timeout|oom|ERROR" || true
echo "artifacts: $(ls "$out/artifacts" | wc -l) in $out/artifacts"
