#!/usr/bin/env bash
# Installs every Debian package the project needs to build, test and run, and generates the
# Turkish locale the tests also run under. Safe to run repeatedly; skips apt when everything is
# already present. B2B_WEBENGINE=0 leaves Qt WebEngine out (the request page then opens in the
# system browser).
set -euo pipefail

PKGS=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql libqt6svg6 qt6-image-formats-plugins
  libgl-dev
  libcurl4-openssl-dev libcpp-httplib-dev libssl-dev zlib1g-dev libbrotli-dev
  rapidjson-dev libsimdjson-dev
  libxlsxwriter-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth x11-apps xdotool imagemagick unzip curl sqlite3 fonts-dejavu-core ccache
  locales postgresql openssl
  dbus-daemon at-spi2-core python3-pyatspi
)
if [ "${B2B_WEBENGINE:-1}" = 1 ]; then PKGS+=(qt6-webengine-dev); fi

SUDO=""
if [ "$(id -u)" != 0 ]; then SUDO="sudo"; fi

missing=()
for p in "${PKGS[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The program's users work on Turkish desktops; the tests run under tr_TR.UTF-8 as well.
if ! locale -a 2>/dev/null | grep -qix 'tr_TR\.utf-\?8'; then
  if [ -f /etc/locale.gen ] && grep -q '^# *tr_TR.UTF-8 UTF-8' /etc/locale.gen; then
    $SUDO sed -i 's/^# *\(tr_TR.UTF-8 UTF-8\)/\1/' /etc/locale.gen
    $SUDO locale-gen
  else
    $SUDO localedef -i tr_TR -f UTF-8 tr_TR.UTF-8
  fi
fi
