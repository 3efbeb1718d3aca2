#!/usr/bin/env bash
# Runs a Windows program under wine, as ctest and the build do for the Windows build:
# - the Qt variables of the caller reach the program (wine passes WINEQT_X on as QT_X and drops QT_X);
# - the DLLs of Qt, of the C++ runtime and of zlib are found through WINEPATH
#   (TERRAGEST_WINE_PATH, set by tools/build.sh);
# - memory and time are bounded, since a program gone wrong under wine can spin without end;
# - a page fault wine reports counts as a failure whatever the exit code says;
# - a program wine failed to start at all (no output, an error exit) is started once more.
set -uo pipefail
while IFS='=' read -r name value; do
    case $name in QT_*) export "WINE$name=$value" ;; esac
done < <(env)
export WINEDEBUG=${WINEDEBUG:--all}
# Qt's messages and the test reports go to stderr/stdout, not to the debugger channel.
export WINEQT_FORCE_STDERR_LOGGING=1
# The offscreen platform draws with the fonts of a folder: the DejaVu fonts the Linux suites use.
export WINEQT_QPA_FONTDIR=${WINEQT_QPA_FONTDIR:-Z:/usr/share/fonts/truetype/dejavu}
[ -n "${TERRAGEST_WINE_PATH:-}" ] && export WINEPATH="$TERRAGEST_WINE_PATH${WINEPATH:+;$WINEPATH}"
ulimit -v "${TERRAGEST_WINE_MEMORY_KB:-16777216}"
log=$(mktemp)
out=$(mktemp)
trap 'rm -f "$log" "$out"' EXIT
run() {
    timeout -k 10 "${TERRAGEST_WINE_TIMEOUT:-900}" wine "$@" > >(tee "$out") 2> >(tee "$log" >&2)
    status=$?
    wait
}
run "$@"
# A program that failed without printing a byte never started: wine could not bring it up (seen
# under a heavy load). It is started once more; a program that ran and failed is not.
if [ "$status" -ne 0 ] && [ ! -s "$out" ] && [ ! -s "$log" ]; then
    echo "wine-run: the program did not start (exit code $status); starting it again" >&2
    run "$@"
fi
if grep -q "Unhandled page fault" "$log"; then
    echo "wine-run: the program ended in a page fault (exit code $status)" >&2
    [ "$status" -eq 0 ] && status=70
fi
exit "$status"
