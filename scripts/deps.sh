#!/bin/sh
# Installs the Debian packages that building, playing and testing Quilm need, if any is missing.
# Quick when nothing is missing. Usage: scripts/deps.sh [play|web|test]
set -eu
need="cmake g++ make pkg-config libsdl2-dev libspeechd-dev libpng-dev zlib1g-dev libexpat1-dev hershey-fonts-data console-setup-linux libx11-data"
web="emscripten nodejs npm"
# quilm-class: HTTP, its two databases, the password hash, the QR code, JSON.
need="$need libcpp-httplib-dev libsqlite3-dev libpqxx-dev libsodium-dev libqrencode-dev nlohmann-json3-dev"
case "${1:-play}" in
  web) need="$need $web" ;;
  test) need="$need speech-dispatcher speech-dispatcher-espeak-ng espeak-ng googletest libgtest-dev clang-format groff-base xvfb xdotool x11-apps x11-utils openbox imagemagick clang libclang-rt-14-dev valgrind time desktop-file-utils appstream shared-mime-info libglib2.0-bin kdeedu-kvtml-data $web chromium postgresql" ;;
esac
missing=""
for p in $need; do
  # A node from elsewhere (NodeSource's carries its own npm) serves as well as Debian's.
  case "$p" in
    nodejs) command -v node >/dev/null 2>&1 && continue ;;
    npm) command -v npm >/dev/null 2>&1 && continue ;;
  esac
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
echo "Installing:$missing"
if [ "$(id -u)" -eq 0 ]; then
  sudo=""
elif command -v sudo >/dev/null 2>&1; then
  sudo="sudo"
else
  echo "These packages are missing and there is no sudo: apt-get install$missing (as root)" >&2
  exit 1
fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends $missing
