#!/usr/bin/env bash
# Installs what the build and the tests need, and nothing that is already there.
# Debian packages through apt-get (one update, only when something is missing);
# the page's npm packages through `npm ci` from the committed lock file.
set -euo pipefail
cd "$(dirname "$0")/.."

packages=(
  # build
  build-essential cmake pkg-config emscripten
  libwebkit2gtk-4.1-dev libgtk-3-dev libegl-dev libbrotli-dev brotli nlohmann-json3-dev
  libsecret-1-dev libcurl4-openssl-dev unicode-data
  libgtest-dev libgmock-dev libbenchmark-dev
  # engine fuzzers (make fuzz): clang with libFuzzer
  clang libclang-rt-14-dev
  # formatting check (make test)
  clang-format
  # tests: a virtual display, the web view's WebDriver, Chromium, a private keyring
  xvfb xauth xdotool iproute2 webkit2gtk-driver chromium dbus dbus-x11 gnome-keyring libsecret-tools
  # tests: the accessibility bus, on which the desktop tests read the menu bar
  at-spi2-core
  openssl libssl-dev fonts-dejavu-core fonts-noto-color-emoji
  # tests: an independent reader of the exported Word files
  python3-docx
  # spell checking in the editor: Debian's Vietnamese and English Hunspell dictionaries
  hunspell-vi hunspell-en-us
  # tests: Vietnamese input methods (IBus and Fcitx 5 with Unikey) typing into the program
  ibus ibus-unikey ibus-gtk3 fcitx5 fcitx5-unikey fcitx5-frontend-gtk3
  # the Debian package and its checks on a clean system (make package, make test-package)
  lintian desktop-file-utils appstream man-db librsvg2-bin debootstrap x11-apps x11-utils
  # tests: a real WordPress (scripts/wordpress/start.sh)
  wordpress mariadb-server php-cli php-mysql curl
)
command -v npm >/dev/null 2>&1 || packages+=(nodejs npm)

missing=()
for package in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$package" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$package")
done

if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  sudo=()
  [[ $(id -u) -eq 0 ]] || sudo=(sudo)
  "${sudo[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq "${missing[@]}" >/dev/null
fi

# npm ci only when the lock file changed since the last install.
stamp=page/node_modules/.quillora-lock
if [[ ! -f $stamp ]] || ! cmp -s page/package-lock.json "$stamp"; then
  echo "setup: npm ci"
  (cd page && npm ci --no-audit --no-fund --loglevel=error)
  cp page/package-lock.json "$stamp"
fi
