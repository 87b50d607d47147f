#!/usr/bin/env bash
# Builds the libraries of the browser build with Emscripten, from Debian's source packages, into
# a cache outside the tree (PS_WEB_CACHE, default ~/.cache/pantry-siege-web, where the web
# preset looks). Emscripten's own ports need the network and its cache ships frozen, so every
# library comes from here. Only what is missing is rebuilt: each library leaves a stamp naming
# its version, Emscripten's and this recipe's.
#
#   tools/web-deps.sh            build what is missing, print the prefix
#   tools/web-deps.sh --prefix   print the prefix only
#
# Sourced, it defines ps_web_deps and ps_web_configure (./check and ./play call them) and the
# variables PS_WEB_CACHE, PS_WEB_PREFIX and PS_WEB_PACKAGES; nothing else of the caller's shell
# changes: the library build runs in a subshell, so no cd or export of its steps reaches the
# caller.
# Runs that share one cache (two checks on one machine) take turns on a lock in it.
PS_WEB_CACHE="${PS_WEB_CACHE:-$HOME/.cache/pantry-siege-web}"
PS_WEB_PREFIX="$PS_WEB_CACHE/prefix"
# emcc runs acorn under node, and Debian's node-acorn lives in /usr/share/nodejs; the web build
# passes this path to emcc itself (CMakeLists.txt), so a plain `cmake --build` works in any shell.
_PS_WEB_NODE_PATH="/usr/share/nodejs"

# Debian packages the web build and its browser test need on the host.
PS_WEB_PACKAGES=(emscripten node-acorn binaryen dpkg-dev tcl chromium nodejs python3 gzip)

# Source package, version prefix it must have, and where its exact version comes from: the
# installed -dev package of the native build (so both builds use the same sources, and a match
# plays the same bits in both), or a suite.
PS_WEB_SOURCES=(
  "libsdl2 2.26 libsdl2-dev"
  "freetype 2.12 libfreetype-dev"
  "libsdl2-ttf 2.20 libsdl2-ttf-dev"
  "bullet 3.24 libbullet-dev"
  "sqlite3 3.40 libsqlite3-dev"
  "fmtlib 9.1 libfmt-dev"
  "spdlog 1:1.10 libspdlog-dev"
  "recastnavigation 1.5.1 librecast-dev"
)

# Raise it when a build below changes, so every cache builds again.
_PS_WEB_RECIPE=2

_ps_web_fail() {
  echo "web-deps: $*" >&2
  return 1
}

_ps_web_host_packages() {
  local missing=() p
  for p in "${PS_WEB_PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -ne 0 ]; then
    _ps_web_fail "missing packages; install them with: sudo apt-get install ${missing[*]}"
    return 1
  fi
  echo "web-deps: installing ${missing[*]}"
  DEBIAN_FRONTEND=noninteractive timeout 1200 apt-get install -y -qq --no-install-recommends \
    "${missing[@]}" >/dev/null </dev/null ||
    { apt-get update -qq </dev/null && DEBIAN_FRONTEND=noninteractive timeout 1200 \
      apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null </dev/null; } ||
    _ps_web_fail "apt-get install ${missing[*]} failed"
}

# apt-get source needs deb-src lines for the machine's own suites.
_ps_web_deb_src() {
  local list=/etc/apt/sources.list.d/pantry-siege-src.sources
  if apt-get source --print-uris -qq libsdl2 >/dev/null 2>&1 &&
    apt-get source --print-uris -qq recastnavigation >/dev/null 2>&1; then
    return 0
  fi
  if [ "$(id -u)" -ne 0 ]; then
    _ps_web_fail "apt-get source needs deb-src lines for this suite (root adds $list)"
    return 1
  fi
  local suite
  suite=$(. /etc/os-release && echo "${VERSION_CODENAME:-bookworm}")
  cat >"$list" <<EOF
# Added by pantry-siege tools/web-deps.sh: sources only, for the browser build's libraries.
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: $suite $suite-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg

Types: deb-src
URIs: http://deb.debian.org/debian-security
Suites: $suite-security
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  echo "web-deps: added $list; apt-get update"
  timeout 900 apt-get update -qq </dev/null || _ps_web_fail "apt-get update failed (see above)"
}

# Unpacks source package $1 (version from $3) into $PS_WEB_CACHE/src; prints the folder.
_ps_web_fetch() {
  local pkg=$1 want=$2 from=$3 wanted
  if [ "${from#suite:}" != "$from" ]; then
    wanted="$pkg/${from#suite:}"
  else
    local v
    v=$(dpkg-query -W -f='${source:Version}' "$from" 2>/dev/null)
    [ -n "$v" ] || { _ps_web_fail "$from is not installed (tools/deps.sh installs it)"; return 1; }
    wanted="$pkg=$v"
  fi
  local dir="$PS_WEB_CACHE/src/$pkg"
  mkdir -p "$dir"
  local found version
  found=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)
  # A tree of another version (an older recipe's) makes way for the one wanted.
  if [ -n "$found" ]; then
    version=$(cd "$found" && dpkg-parsechangelog -S Version 2>/dev/null) ||
      version=$(cat "$dir/orig-version" 2>/dev/null)
    case "$version" in
    "$want"*) ;;
    *) rm -rf "$dir" && mkdir -p "$dir" && found= ;;
    esac
  fi
  if [ -z "$found" ]; then
    (cd "$dir" && timeout 900 apt-get source -qq --only-source "$wanted" </dev/null >fetch.log 2>&1) ||
      _ps_web_fetch_orig "$dir" "$wanted" || {
      cat "$dir/fetch.log" >&2
      _ps_web_fail "apt-get source $wanted failed"
      return 1
    }
    found=$(find "$dir" -mindepth 1 -maxdepth 1 -type d | head -n1)
  fi
  version=$(cd "$found" && dpkg-parsechangelog -S Version 2>/dev/null) ||
    version=$(cat "$dir/orig-version" 2>/dev/null)
  case "$version" in
  "$want"*) ;;
  *) _ps_web_fail "$pkg: got version '$version', the web build expects $want"; return 1 ;;
  esac
  echo "$found"
}

# Where the archive keeps a source's upstream tarball but not its .dsc,
# apt's own downloader fetches the tarball against the hash the Sources index gives; the
# upstream tree is built as it is, without Debian's packaging.
_ps_web_fetch_orig() {
  local dir=$1 wanted=$2 line uri file hash
  # apt-get source keeps the files it did fetch (checked against their hashes) and lists only
  # the ones still missing.
  file=$(cd "$dir" && ls -- *.orig.tar.* 2>/dev/null | head -n1)
  if [ -z "$file" ]; then
    line=$(cd "$dir" && apt-get source --print-uris -qq --only-source "$wanted" 2>/dev/null |
      grep "\.orig\.tar\.") || return 1
    read -r uri file _ hash <<<"$line"
    uri=${uri//\'/}
    (cd "$dir" && timeout 900 /usr/lib/apt/apt-helper download-file "$uri" "$file" "$hash" \
      </dev/null >>fetch.log 2>&1) || return 1
  fi
  echo "web-deps: $wanted has no .dsc in the archive; building its upstream tarball $file" >&2
  (cd "$dir" && rm -rf unpacked && mkdir unpacked && tar -xf "$file" -C unpacked) || return 1
  local top
  top=$(find "$dir/unpacked" -mindepth 1 -maxdepth 1 -type d | head -n1)
  [ -n "$top" ] || return 1
  mv "$top" "$dir/${file%.orig.tar.*}" && rmdir "$dir/unpacked"
  # recastnavigation_1.6.0+dfsg.orig.tar.gz -> 1.6.0+dfsg
  local v=${file#*_}
  echo "${v%.orig.tar.*}" >"$dir/orig-version"
}

# For size: the page goes over a phone's connection (SQLite alone is half a megabyte at -O2).
_PS_WEB_FLAGS="-Os -fexceptions"

_ps_web_cmake() {
  local name=$1 src=$2
  shift 2
  local build="$PS_WEB_CACHE/build/$name"
  rm -rf "$build"
  echo "web-deps: building $name"
  {
    timeout 1200 emcmake cmake -S "$src" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_INSTALL_PREFIX="$PS_WEB_PREFIX" -DCMAKE_PREFIX_PATH="$PS_WEB_PREFIX" \
      -DCMAKE_FIND_ROOT_PATH="$PS_WEB_PREFIX" -DBUILD_SHARED_LIBS=OFF \
      -DCMAKE_C_FLAGS="$_PS_WEB_FLAGS" -DCMAKE_CXX_FLAGS="$_PS_WEB_FLAGS" "$@" &&
      timeout 1800 cmake --build "$build" -j "${PS_WEB_JOBS:-6}" &&
      cmake --install "$build"
  } </dev/null >"$build.log" 2>&1 || {
    tail -n 40 "$build.log" >&2
    _ps_web_fail "building $name failed (whole log: $build.log)"
    return 1
  }
}

_ps_web_build() {
  local pkg=$1 src=$2
  case "$pkg" in
  libsdl2)
    _ps_web_cmake "$pkg" "$src" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_PTHREADS=OFF \
      -DSDL_THREADS=OFF
    ;;
  freetype)
    _ps_web_cmake "$pkg" "$src" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
      -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
    ;;
  libsdl2-ttf)
    _ps_web_cmake "$pkg" "$src" -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_SAMPLES=OFF \
      -DSDL2_DIR="$PS_WEB_PREFIX/lib/cmake/SDL2"
    ;;
  bullet)
    _ps_web_cmake "$pkg" "$src" -DBUILD_BULLET2_DEMOS=OFF -DBUILD_CPU_DEMOS=OFF -DBUILD_EXTRAS=OFF \
      -DBUILD_UNIT_TESTS=OFF -DBUILD_OPENGL3_DEMOS=OFF -DBUILD_PYBULLET=OFF -DINSTALL_LIBS=ON \
      -DUSE_GLUT=OFF -DBUILD_ENET=OFF -DBUILD_CLSOCKET=OFF -DUSE_DOUBLE_PRECISION=OFF
    ;;
  sqlite3) _ps_web_sqlite "$src" ;;
  fmtlib) _ps_web_cmake "$pkg" "$src" -DFMT_TEST=OFF -DFMT_DOC=OFF ;;
  spdlog)
    _ps_web_cmake "$pkg" "$src" -DSPDLOG_FMT_EXTERNAL=ON -DSPDLOG_BUILD_EXAMPLE=OFF \
      -DSPDLOG_BUILD_TESTS=OFF -Dfmt_DIR="$PS_WEB_PREFIX/lib/cmake/fmt"
    ;;
  recastnavigation)
    # Another version's headers and libraries would linger beside these.
    rm -rf "$PS_WEB_PREFIX/include/recastnavigation" "$PS_WEB_PREFIX/lib/cmake/recastnavigation" \
      "$PS_WEB_PREFIX"/lib/lib{Recast,Detour,DetourCrowd,DetourTileCache,DebugUtils}.a
    _ps_web_cmake "$pkg" "$src" -DRECASTNAVIGATION_DEMO=OFF -DRECASTNAVIGATION_TESTS=OFF \
      -DRECASTNAVIGATION_EXAMPLES=OFF
    ;;
  esac
}

# SQLite's full tree makes its amalgamation with the host's tclsh; emcc compiles that one file.
_ps_web_sqlite() {
  local src=$1 build="$PS_WEB_CACHE/build/sqlite3"
  rm -rf "$build" && mkdir -p "$build"
  echo "web-deps: building sqlite3"
  (
    cd "$build" && timeout 600 "$src/configure" --disable-tcl >/dev/null &&
      timeout 600 make sqlite3.c sqlite3.h &&
      emcc -Os -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_ENABLE_FTS5=0 \
        -c sqlite3.c -o sqlite3.o &&
      emar rcs libsqlite3.a sqlite3.o &&
      mkdir -p "$PS_WEB_PREFIX/lib" "$PS_WEB_PREFIX/include" &&
      cp libsqlite3.a "$PS_WEB_PREFIX/lib/" && cp sqlite3.h "$PS_WEB_PREFIX/include/"
  ) </dev/null >"$build.log" 2>&1 || {
    tail -n 40 "$build.log" >&2
    _ps_web_fail "building sqlite3 failed (whole log: $build.log)"
    return 1
  }
}

# Header-only libraries come from the host's Debian packages, copied so that no host header
# folder reaches the compiler; each gets a small package config of its own.
_ps_web_headers() {
  local inc="$PS_WEB_PREFIX/include" cm="$PS_WEB_PREFIX/lib/cmake"
  mkdir -p "$inc" "$cm"
  local d
  for d in nlohmann glm CLI stb valijson; do
    [ -d "/usr/include/$d" ] || { _ps_web_fail "/usr/include/$d is missing (see tools/deps.sh)"; return 1; }
    # -a keeps the files' times, so copying them again rebuilds nothing.
    rm -rf "${inc:?}/$d" && cp -a "/usr/include/$d" "$inc/$d"
  done
  _ps_web_config nlohmann_json nlohmann_json::nlohmann_json
  _ps_web_config glm glm::glm
  _ps_web_config CLI11 CLI11::CLI11
}

_ps_web_config() {
  local pkg=$1 target=$2
  mkdir -p "$PS_WEB_PREFIX/lib/cmake/$pkg"
  cat >"$PS_WEB_PREFIX/lib/cmake/$pkg/${pkg}Config.cmake" <<EOF
# Written by pantry-siege tools/web-deps.sh: headers copied from the host's package.
if(NOT TARGET $target)
  add_library($target INTERFACE IMPORTED)
  set_target_properties($target PROPERTIES INTERFACE_INCLUDE_DIRECTORIES "$PS_WEB_PREFIX/include")
endif()
EOF
}

_ps_web_gtest() {
  [ -d /usr/src/googletest ] || { _ps_web_fail "/usr/src/googletest is missing (libgtest-dev)"; return 1; }
  _ps_web_cmake googletest /usr/src/googletest -Dgtest_disable_pthreads=ON -DBUILD_GMOCK=ON
}

# Builds what is missing, holding the cache's lock: a second run on the same cache waits for
# the first instead of removing build folders under it. The subshell keeps every cd and
# variable of the steps to itself, and the lock goes with it.
ps_web_deps() {
  _ps_web_host_packages || return 1
  mkdir -p "$PS_WEB_CACHE" || { _ps_web_fail "cannot create $PS_WEB_CACHE"; return 1; }
  (
    exec 9>"$PS_WEB_CACHE/.lock" || { _ps_web_fail "cannot open $PS_WEB_CACHE/.lock"; exit 1; }
    if ! flock -n 9; then
      echo "web-deps: another build holds $PS_WEB_CACHE/.lock; waiting for it"
      flock 9 || { _ps_web_fail "cannot lock $PS_WEB_CACHE/.lock"; exit 1; }
    fi
    _ps_web_deps_locked
  )
}

_ps_web_deps_locked() {
  export NODE_PATH="$_PS_WEB_NODE_PATH${NODE_PATH:+:$NODE_PATH}"
  mkdir -p "$PS_WEB_CACHE/src" "$PS_WEB_CACHE/build" "$PS_WEB_PREFIX"
  local stamps="$PS_WEB_PREFIX/stamps/recipe$_PS_WEB_RECIPE"
  mkdir -p "$stamps"
  local emver
  emver=$(emcc --version 2>/dev/null | head -n1 | grep -o '[0-9][0-9.]*' | head -n1)
  [ -n "$emver" ] || { _ps_web_fail "emcc does not run"; return 1; }
  local need_src=0 line pkg want from
  for line in "${PS_WEB_SOURCES[@]}"; do
    read -r pkg want from <<<"$line"
    [ -f "$stamps/$pkg-$want-em$emver" ] || need_src=1
  done
  [ $need_src -eq 1 ] && { _ps_web_deb_src || return 1; }
  for line in "${PS_WEB_SOURCES[@]}"; do
    read -r pkg want from <<<"$line"
    [ -f "$stamps/$pkg-$want-em$emver" ] && continue
    local src
    src=$(_ps_web_fetch "$pkg" "$want" "$from") || return 1
    _ps_web_build "$pkg" "$src" || return 1
    # Another version's stamp would claim the prefix still holds that one.
    rm -f "$stamps/$pkg-"*
    touch "$stamps/$pkg-$want-em$emver"
  done
  if [ ! -f "$stamps/googletest-em$emver" ]; then
    _ps_web_gtest || return 1
    touch "$stamps/googletest-em$emver"
  fi
  _ps_web_headers || return 1
}

# Configures the web preset on this cache (the preset names the default one).
ps_web_configure() {
  local p=$PS_WEB_PREFIX
  cmake --preset web -DCMAKE_PREFIX_PATH="$p" -DCMAKE_FIND_ROOT_PATH="$p" \
    -DCMAKE_EXE_LINKER_FLAGS="-L$p/lib" "$@" >/dev/null
}

if [ "${BASH_SOURCE[0]}" = "$0" ]; then
  set -uo pipefail
  if [ "${1:-}" = "--prefix" ]; then
    echo "$PS_WEB_PREFIX"
    exit 0
  fi
  ps_web_deps || exit 1
  echo "$PS_WEB_PREFIX"
fi
