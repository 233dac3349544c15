#!/usr/bin/env bash
# Installs what the build and the tests need on Debian 12 or Ubuntu, without prompting.
# Packages already present are skipped; apt-get runs through sudo when not root.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev libgl-dev
  libasound2-dev pulseaudio pulseaudio-utils libasound2-plugins
  libsndfile1-dev libsoxr-dev sox
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-dev
  libcli11-dev nlohmann-json3-dev desktop-file-utils dpkg-dev help2man lintian man-db bash-completion
  xvfb xauth xdotool imagemagick x11-utils
  mame-tools
  fonts-dejavu-core
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

sudo_cmd=()
[ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update </dev/null
"${sudo_cmd[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}" </dev/null
