#!/usr/bin/env bash
# Installs what is missing, builds everything into build/ and runs every test through CTest
# on the offscreen platform; then the tests labelled asan and tsan once more under
# AddressSanitizer and ThreadSanitizer. Exits non-zero when any test fails.
set -uo pipefail
cd "$(dirname "$0")"
. tools/setup-common.sh
fennic_ensure_packages "${FENNIC_PACKAGES[@]}" || exit 1
export QT_QPA_PLATFORM=offscreen

status=0
mkdir -p build
fennic_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo || exit 1
echo "== all tests"
(cd build && ctest --output-on-failure --timeout 600 -j 4) || status=1

# fennic_sanitized <sanitizer> <label>: rebuild the labelled tests with the sanitizer and run them.
fennic_sanitized() {
  local sanitizer=$1 label=$2 dir=build-$1
  mkdir -p "$dir"
  cmake -S . -B "$dir" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DFENNIC_SANITIZE="$sanitizer" > "$dir/configure.log" 2>&1 \
    || { cat "$dir/configure.log"; return 1; }
  local tests
  tests=$(cd "$dir" && ctest -N -L "$label" | sed -n 's/^ *Test *#[0-9]*: *//p')
  [ -z "$tests" ] && { echo "no tests labelled $label"; return 0; }
  # shellcheck disable=SC2086
  cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 4)" --target $tests || return 1
  echo "== $label tests under $sanitizer sanitizer"
  (cd "$dir" && ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 \
     TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/../tools/tsan.supp" \
     ctest --output-on-failure --timeout 900 -j 4 -L "$label")
}
fennic_sanitized address asan || status=1
fennic_sanitized thread tsan || status=1

if [ $status -eq 0 ]; then echo "ALL TESTS PASSED"; else echo "SOME TESTS FAILED"; fi
exit $status
