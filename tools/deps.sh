# Sourced by ./play and ./check: installs the Debian packages the build needs.
# As root it runs apt-get; otherwise it prints the exact command and stops.
PS_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libsdl2-ttf-dev libgl-dev libgl1-mesa-dri libstb-dev fonts-dejavu-core
  librecast-dev libbullet-dev libsqlite3-dev nlohmann-json3-dev libvalijson-dev libglm-dev
  libspdlog-dev libfmt-dev libcli11-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth
)

ps_install_deps() {
  local missing=()
  local p
  for p in "${PS_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq && apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null || {
      echo "apt-get install failed" >&2
      return 1
    }
  else
    echo "Missing packages. Install them with:" >&2
    echo "  sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}
