#!/usr/bin/env bash
# Pictures of the installed Windows program under wine's own windows platform on a virtual
# display, for a developer to look at: the installer of build-windows is installed into a fresh
# wine prefix, a generated commune of 300 contracts is put in its data folder (the user's, as an
# installed program has it: %LOCALAPPDATA%\Terragest\Data), and the program's
# main window (unlocked: no password is set) and its register are saved as PNG files.
#   tools/windows-screenshot.sh [FOLDER]     (default build-windows/screenshots)
# Needs a finished `tools/build.sh windows`, Xvfb, xdotool and ImageMagick's import. The clicks
# go to the buttons' places in a 1280x800 screen.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
out=${1:-$build/screenshots}
setup=$(ls "$build"/Terragest-*-setup.exe)
work=$(mktemp -d)
mkdir -p "$out"
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH
display=:$((70 + RANDOM % 20))
Xvfb "$display" -screen 0 1280x800x24 >/dev/null 2>&1 &
xvfb=$!
trap 'wineserver -k >/dev/null 2>&1; kill $xvfb; rm -rf "$work"' EXIT
export DISPLAY=$display
wine wineboot -i >/dev/null 2>&1
wine "$setup" /S >/dev/null 2>&1
wineserver -w
program="$WINEPREFIX/drive_c/Program Files/Terragest"
data="$WINEPREFIX/drive_c/users/${USER:-$(id -un)}/AppData/Local/Terragest/Data"
mkdir -p "$data"
printf '[CONST]\r\nCOMUNA=VALEA VERDE\r\nJUDET=2\r\n' >"$data/Terragest.set"
runtime="Z:$(bash "$root/tools/windows-deps.sh" prefix-qt)/bin"
for folder in /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib; do
    runtime+=";Z:$folder"
done
WINEPATH=$runtime wine "$build/tools/datagen/terragest-datagen.exe" "$data" 300 3 2024 >/dev/null
wine "$program/terragest-admin.exe" init "$data" >/dev/null
(cd "$program" && wine terragest.exe >"$work/program.log" 2>&1 &)
shot() { sleep "$1" && import -window root "$out/$2.png" && echo "$out/$2.png"; }
shot 10 locked
xdotool mousemove 43 50 click 1   # Administrare: no password set, a message says so
shot 3 no-password
xdotool mousemove 640 487 click 1 # its OK
shot 3 main
xdotool mousemove 42 50 click 1   # Contracte
shot 6 register
