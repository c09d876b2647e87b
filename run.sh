#!/usr/bin/env bash
# Installs what is missing, builds the editor into build/ and starts it.
set -euo pipefail
cd "$(dirname "$0")"
. tools/setup-common.sh
fennic_ensure_packages "${FENNIC_PACKAGES[@]}"
mkdir -p build
fennic_build build -DCMAKE_BUILD_TYPE=RelWithDebInfo -- fennic
exec build/bin/fennic "$@"
