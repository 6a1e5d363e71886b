#!/usr/bin/env bash
# Installs the game with `cmake --install` into a temporary prefix and checks
# what a desktop finds there: the executable and its assets, the menu entry,
# the icons and the AppStream data (checked with desktop-file-validate and
# appstreamcli where installed). Then runs the installed game from another
# folder with a fresh home: it reads its assets beside its executable, even
# when the prefix is moved, and keeps its saves in $XDG_DATA_HOME.
set -euo pipefail
BIN=$1
BUILD=$2
SRC=$(pwd)
ID=com.tavrino.wordshoot
T=$(mktemp -d)
trap 'rm -rf "$T"' EXIT
fail() { echo "install_tree: $*"; exit 1; }

cmake --install "$BUILD" --prefix "$T/usr" >"$T/install.log" || { cat "$T/install.log"; fail "cmake --install failed"; }
P=$T/usr
[ -x "$P/bin/wordshoot" ] || fail "no bin/wordshoot"
[ -f "$P/share/wordshoot/config/settings.toml" ] || fail "no assets in share/wordshoot"
[ -f "$P/share/wordshoot/Font/NanumSquareRoundB.ttf" ] || fail "no font in share/wordshoot"
DESKTOP=$P/share/applications/$ID.desktop
META=$P/share/metainfo/$ID.metainfo.xml
[ -f "$DESKTOP" ] || fail "no desktop entry"
[ -f "$META" ] || fail "no metainfo"
[ -f "$P/share/icons/hicolor/scalable/apps/$ID.svg" ] || fail "no SVG icon"
for size in 48 64 128 256 512; do
  icon=$P/share/icons/hicolor/${size}x${size}/apps/$ID.png
  [ -f "$icon" ] || fail "no ${size}px icon"
  # Width and height from the PNG header (big-endian, bytes 16-23).
  read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
  [ "$w $h" = "$size $size" ] || fail "the ${size}px icon is ${w}x${h}"
done

# The entry starts what was installed, with the icon that was installed.
grep -qx "Exec=wordshoot" "$DESKTOP" || fail "the desktop entry does not start wordshoot"
grep -qx "Icon=$ID" "$DESKTOP" || fail "the desktop entry names another icon"
grep -q "^Categories=.*Game;.*Education;" "$DESKTOP" || fail "the desktop entry is not in Game and Education"
grep -q "^Name\[ko\]=" "$DESKTOP" && grep -q "^Comment\[ko\]=" "$DESKTOP" || fail "no Korean name or comment"
grep -q "<launchable type=\"desktop-id\">$ID.desktop</launchable>" "$META" || fail "the metainfo launches another entry"
# Every screenshot named is one of docs/screenshots.
shots=$(grep -o '<image>[^<]*</image>' "$META" | sed 's|</image>||; s|.*/||')
[ -n "$shots" ] || fail "the metainfo names no screenshot"
for s in $shots; do [ -f "$SRC/docs/screenshots/$s" ] || fail "screenshot $s is not in docs/screenshots"; done
# The newest release is the version the game says it is.
version=$("$P/bin/wordshoot" --version)
release=$(grep -o '<release version="[^"]*"' "$META" | head -1 | cut -d'"' -f2)
[ "$version" = "wordshoot (Tavrino Word Shoot) $release" ] || fail "--version says \"$version\", the newest release is $release"

if command -v desktop-file-validate >/dev/null; then
  # (Its one hint: Game and Education are both main categories, as meant.)
  desktop-file-validate "$DESKTOP" || fail "desktop-file-validate failed"
else echo "desktop-file-validate not installed: entry not validated"; fi
if command -v appstreamcli >/dev/null; then
  appstreamcli validate --no-net "$META" || fail "appstreamcli validate failed"
else echo "appstreamcli not installed: metainfo not validated"; fi

# --help tells where the assets are: beside the executable, wherever the prefix goes.
"$P/bin/wordshoot" --help | grep -qx "Assets: $P/share/wordshoot" || fail "the installed game does not read share/wordshoot"
mv "$T/usr" "$T/moved"
P=$T/moved
"$P/bin/wordshoot" --help | grep -qx "Assets: $P/share/wordshoot" || fail "a moved prefix does not find its assets"
"$BIN" --help | grep -qx "Assets: $SRC/assets" || fail "the build-tree game does not read the source assets"

# A run from another folder with an empty home: the saves go to $XDG_DATA_HOME.
mkdir -p "$T/home" "$T/xdg" "$T/cwd"
(cd "$T/cwd" && HOME=$T/home XDG_DATA_HOME=$T/xdg SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
  "$P/bin/wordshoot" --headless --frames 300 --lang en >"$T/run.log" 2>&1) || { cat "$T/run.log"; fail "the installed game failed"; }
[ -f "$T/xdg/Tavrino/Ansync_Player.bin" ] || { find "$T/xdg" "$T/home" "$T/cwd"; fail "no saves in \$XDG_DATA_HOME/Tavrino"; }
[ -z "$(ls -A "$T/cwd")" ] || fail "the game wrote into the working folder: $(ls -A "$T/cwd")"
# A broken installed settings file is the one named: the source tree is not read instead.
echo "[save" >"$P/share/wordshoot/config/settings.toml"
if (cd "$T/cwd" && HOME=$T/home XDG_DATA_HOME=$T/xdg "$P/bin/wordshoot" --headless --frames 5 >"$T/broken.log" 2>&1); then
  fail "the game started with a broken settings file"
fi
grep -q "$P/share/wordshoot/config/settings.toml" "$T/broken.log" || { cat "$T/broken.log"; fail "the error does not name the installed file"; }
echo "installed, validated and ran from $P"
