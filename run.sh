#!/usr/bin/env bash
# Installs what is missing, builds the editor into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup-common.sh
fennic_ensure_packages "${FENNIC_PACKAGES[@]}"
mkdir -p build
fennic_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- fennic
# Qt wants a private runtime folder; a bare root session often has none.
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=/tmp/runtime-$(id -u)
  mkdir -p -m 700 "$XDG_RUNTIME_DIR"
fi
exec build/bin/fennic "$@"
