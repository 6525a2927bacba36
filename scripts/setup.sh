#!/usr/bin/env bash
# Installs everything the build, the app and the tests need on a Debian 12 machine (run as root).
# Does nothing when every package is already there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git
  qt6-base-dev qt6-base-dev-tools qt6-base-private-dev libqt6opengl6-dev libxcb1-dev
  qt6-webengine-dev qt6-webengine-dev-tools qt6-webchannel-dev qt6-positioning-dev libqt6positioning6-plugins
  qt6-tools-dev qt6-tools-dev-tools qt6-translations-l10n
  libxml2-dev libicu-dev libsqlite3-dev sqlite3 libssl-dev openssl libpsl-dev
  fonts-wqy-microhei
  xvfb xauth x11-utils imagemagick strace
  xdotool openbox at-spi2-core
  ibus ibus-libpinyin
  python3
  xdg-utils
  qtkeychain-qt6-dev gnome-keyring dbus
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "setup: these packages are missing and installing them needs root: ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
apt-get update
apt-get install -y --no-install-recommends "${missing[@]}"
