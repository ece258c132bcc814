#!/usr/bin/env bash
# Installs the Debian packages the build, the tests and headless runs need, and only those missing.
set -euo pipefail

packages=(
  cmake make g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-multimedia-dev qt6-svg-dev
  qt6-tools-dev qt6-tools-dev-tools qt6-documentation-tools libqt6help6
  libssl-dev libsodium-dev libzxcvbn-dev libbenchmark-dev libx11-dev libgl-dev
  clang libclang-rt-14-dev libfuzzer-14-dev
  xvfb xauth
  scdoc man-db groff-base bash-completion appstream desktop-file-utils
  dpkg-dev file lintian
  dbus-daemon
  keepassxc
)

missing=()
for p in "${packages[@]}"; do
  status=$(dpkg-query -W -f='${Status}' "$p" 2>/dev/null || true)
  [[ "$status" == "install ok installed" ]] || missing+=("$p")
done
[[ ${#missing[@]} -eq 0 ]] && exit 0

echo "bootstrap: installing ${missing[*]}"
if [[ $(id -u) -eq 0 ]]; then
  sudo=()
elif command -v sudo >/dev/null && sudo -n true 2>/dev/null; then
  sudo=(sudo -n)
elif command -v sudo >/dev/null && [[ -t 0 ]]; then
  sudo=(sudo)
else
  echo "bootstrap: these packages are missing: ${missing[*]}" >&2
  echo "bootstrap: run as root, or install them with: sudo apt-get install ${missing[*]}" >&2
  exit 1
fi

export DEBIAN_FRONTEND=noninteractive
# A fresh machine may have no package lists yet; refresh them once, then retry on a miss.
if ! "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"; then
  "${sudo[@]}" apt-get update
  "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi
