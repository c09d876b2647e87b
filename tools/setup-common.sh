# Shared by run.sh and test.sh: Debian packages, configure and build.
# Sourced, not run.

FENNIC_PACKAGES=(
  cmake g++ make pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools qt6-qpa-plugins
  libgl-dev fonts-dejavu-core fonts-wqy-microhei
  libopencv-core-dev libopencv-imgproc-dev libopencv-photo-dev libfreeimage-dev liblcms2-dev zlib1g-dev
  libjpeg62-turbo-dev libpng-dev libtiff-dev libraw-dev
)

fennic_missing_packages() {
  local pkg missing=()
  for pkg in "$@"; do
    if [ "$(dpkg-query -W -f='${db:Status-Status}' "$pkg" 2>/dev/null)" != "installed" ]; then
      missing+=("$pkg")
    fi
  done
  echo "${missing[@]:-}"
}

# Installs what is missing (as root), or says what to run (otherwise).
fennic_ensure_packages() {
  local missing
  missing=$(fennic_missing_packages "$@")
  [ -z "$missing" ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    echo "These Debian packages are missing. Install them with:" >&2
    echo "  sudo apt-get install -y --no-install-recommends $missing" >&2
    return 1
  fi
  echo "Installing: $missing"
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  # shellcheck disable=SC2086
  apt-get install -y -qq --no-install-recommends $missing
}

# fennic_build <build folder> [extra cmake arguments...] [-- targets...]
fennic_build() {
  local dir=$1; shift
  local args=() targets=()
  while [ $# -gt 0 ] && [ "$1" != "--" ]; do args+=("$1"); shift; done
  [ "${1:-}" = "--" ] && shift
  targets=("$@")
  local jobs
  jobs=$(nproc 2>/dev/null || echo 4)
  cmake -S . -B "$dir" -G "Unix Makefiles" "${args[@]}" > "$dir/configure.log" 2>&1 || { cat "$dir/configure.log"; return 1; }
  if [ ${#targets[@]} -gt 0 ]; then
    cmake --build "$dir" -j "$jobs" --target "${targets[@]}"
  else
    cmake --build "$dir" -j "$jobs"
  fi
}
