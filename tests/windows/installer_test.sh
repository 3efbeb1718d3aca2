#!/usr/bin/env bash
# The Windows installer in a fresh wine prefix: a silent install puts the programs, Qt's DLLs and
# plugins, the icon, the shortcuts and the .tgs association in place; the installed program starts
# (offscreen) and makes its tables; the installed terragest-admin.exe creates the tables of a data
# folder and answers a statement; the silent uninstall removes what was installed and keeps the
# data folders.
#   installer_test.sh SETUP.EXE
set -uo pipefail
setup=$1
work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
unset WINEPATH TERRAGEST_WINE_PATH
trap 'wineserver -k >/dev/null 2>&1; rm -rf "$work"' EXIT
fail() {
    echo "installer test: $*" >&2
    exit 1
}
[ -f "$setup" ] || fail "no installer at $setup (tools/build.sh windows makes it)"
# Bounded like every program run under wine here.
run() { ulimit -v 16777216 && timeout -k 10 300 wine "$@"; }

run wineboot -i >/dev/null 2>&1 || fail "wineboot"
# The installer's exit code says little under wine: the files are what counts.
run "$setup" /S >"$work/setup.log" 2>&1
program="$WINEPREFIX/drive_c/Program Files/Terragest"
for f in terragest.exe terragest-admin.exe terragest-admin-commands.exe terragest-update.exe \
    terragest-backupd.exe Qt6Core.dll Qt6Gui.dll Qt6Widgets.dll Qt6Network.dll libstdc++-6.dll \
    libgcc_s_seh-1.dll libwinpthread-1.dll zlib1.dll platforms/qwindows.dll \
    platforms/qoffscreen.dll styles/qwindowsvistastyle.dll tls/qschannelbackend.dll \
    terragest.ico uninstall.exe; do
    [ -f "$program/$f" ] || fail "not installed: $f"
done
menu="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Terragest/Terragest.lnk"
[ -f "$menu" ] || fail "no start-menu shortcut"
desktop=$(find "$WINEPREFIX/drive_c/users" -path '*Desktop/Terragest.lnk' | head -n 1)
[ -n "$desktop" ] || fail "no desktop shortcut"
run reg query 'HKCR\.tgs' /ve 2>/dev/null | grep -q 'tgsfile' || fail ".tgs not associated"
run reg query 'HKCR\tgsfile\shell\open\command' /ve 2>/dev/null | tr -d '\r' |
    grep -qF '"C:\Program Files\Terragest\terragest.exe" "%1"' || fail "open command of .tgs"

# The installed program starts and, on its first start, makes the tables of its data folder.
WINEQT_QPA_PLATFORM=offscreen run "C:\\Program Files\\Terragest\\terragest.exe" \
    >"$work/program.log" 2>&1 &
started=""
for _ in $(seq 600); do
    started=$(find "$WINEPREFIX/drive_c" -iname contract.dbf -path '*Data*' 2>/dev/null | head -n 1)
    [ -n "$started" ] && break
    kill -0 $! 2>/dev/null || break
    sleep 0.2
done
[ -n "$started" ] || { cat "$work/program.log" >&2; fail "the installed program made no tables"; }
data_folder=$(dirname "$started")
wineserver -k >/dev/null 2>&1
wait

# The installed companion program, from a command line.
admin="C:\\Program Files\\Terragest\\terragest-admin.exe"
mkdir -p "$WINEPREFIX/drive_c/Comuna/Data"
run "$admin" init 'C:\Comuna\Data' >"$work/init.log" 2>&1 || { cat "$work/init.log"; fail "init"; }
[ -f "$WINEPREFIX/drive_c/Comuna/Data/Contract.DBF" ] || fail "init made no Contract.DBF"
answer=$(run "$admin" sql 'C:\Comuna\Data' "SELECT COUNT(*) AS N FROM Contract" 2>"$work/sql.log")
[ "$answer" = $'N\r\n0\r' ] || { cat "$work/sql.log"; fail "the statement answered '$answer'"; }

# The uninstaller hands over to a copy of itself in the temp folder; its end is the end of every
# process of the prefix.
run "C:\\Program Files\\Terragest\\uninstall.exe" /S >"$work/uninstall.log" 2>&1
timeout 300 wineserver -w
for f in terragest.exe Qt6Core.dll platforms/qwindows.dll; do
    [ ! -e "$program/$f" ] || fail "left behind: $f"
done
[ ! -e "$menu" ] && [ ! -e "$desktop" ] || fail "shortcuts left behind"
run reg query 'HKCR\.tgs' /ve >/dev/null 2>&1 && fail ".tgs association left behind"
[ -f "$data_folder/Contract.DBF" ] || fail "the program's data folder was removed"
[ -f "$WINEPREFIX/drive_c/Comuna/Data/Contract.DBF" ] || fail "a data folder was removed"
echo "installer test: installed, started, used and uninstalled"
