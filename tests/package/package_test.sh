#!/usr/bin/env bash
# package_test.sh BUILD_DIR: builds the Debian package of BUILD_DIR with CPack and checks it.
set -euo pipefail
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

cpack -G DEB -B "$work/out" --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
deb=$(ls "$work"/out/terragest_*_*.deb)

# Control fields: name, version, and the libraries the programs need.
control=$(dpkg-deb -f "$deb")
grep -qx 'Package: terragest' <<<"$control" || fail "package name"
grep -qx 'Version: 1.0134' <<<"$control" || fail "version"
for lib in libqt6core6 libqt6network6 libqt6widgets6 libsodium23 libsqlite3-0; do
    grep -q "^Depends:.*\b$lib\b" <<<"$control" || fail "Depends lacks $lib"
done

# Contents.
dpkg-deb -c "$deb" >"$work/listing"
awk '{print $6}' "$work/listing" | sed 's|^\./|/|' >"$work/contents"
for f in /usr/bin/terragest /usr/bin/terragest-admin /usr/libexec/terragest/terragest-admin-commands \
    /usr/bin/terragest-update \
    /usr/bin/terragest-backupd /usr/lib/systemd/system/terragest-backupd.service \
    /usr/share/applications/terragest.desktop /usr/share/mime/packages/terragest.xml \
    /usr/share/man/man1/terragest-admin.1.gz \
    /usr/share/icons/hicolor/48x48/apps/terragest.png \
    /usr/share/icons/hicolor/256x256/apps/terragest.png \
    /usr/share/icons/hicolor/48x48/mimetypes/application-x-terragest-save.png; do
    grep -qx "$f" "$work/contents" || fail "missing $f"
done
# The service's systemd unit is the one file the package may hold under /usr/lib.
built=$(grep -v '^/usr/lib/\(systemd/\(system/\(terragest-backupd\.service\)\?\)\?\)\?$' "$work/contents" |
    grep -E '^/usr/(lib|include)/|\.a$|/home/|/work/' || true)
if [ -n "$built" ]; then
    fail "build files in the package: $built"
fi

dpkg -x "$deb" "$work/x"
desktop-file-validate "$work/x/usr/share/applications/terragest.desktop" || fail "desktop entry"
file -b "$work/x/usr/share/icons/hicolor/48x48/apps/terragest.png" | grep -q '^PNG image data, 48 x 48' ||
    fail "48 pixel icon"
file -b "$work/x/usr/share/icons/hicolor/256x256/apps/terragest.png" |
    grep -q '^PNG image data, 256 x 256' || fail "256 pixel icon"
# The file type: a MIME database built from the package's definition maps *.tgs to it, and the
# desktop entry opens that type.
mkdir -p "$work/mime/packages"
cp "$work/x/usr/share/mime/packages/terragest.xml" "$work/mime/packages/"
update-mime-database "$work/mime" || fail "MIME definition"
grep -q '^application/x-terragest-save:\*\.tgs$' "$work/mime/globs" || fail "*.tgs glob"
grep -q '^MimeType=application/x-terragest-save;$' \
    "$work/x/usr/share/applications/terragest.desktop" || fail "desktop MIME type"
page=$(zcat "$work/x/usr/share/man/man1/terragest-admin.1.gz")
grep -q '^\.TH TERRAGEST-ADMIN 1' <<<"$page" || fail "man page"
if command -v man >/dev/null; then
    rendered=$(MANWIDTH=100 man -l "$work/x/usr/share/man/man1/terragest-admin.1.gz" 2>&1)
    grep -q 'init FOLDER' <<<"$rendered" || fail "man page does not render"
fi

# The installed programs start: the admin command upgrades a fresh folder, the updater ends at
# once without a feed address.
"$work/x/usr/bin/terragest-admin" init "$work/Data" >"$work/init.log" || fail "terragest-admin init"
grep -qx 'IDCON=1' "$work/init.log" || fail "init output"
HOME=$work XDG_CONFIG_HOME=$work/config "$work/x/usr/bin/terragest-update" 47 1.0134 0 x \
    2>"$work/update.log" || fail "terragest-update"
grep -q 'no update feed configured' "$work/update.log" || fail "updater log"

# Install into and remove from a scratch dpkg root: every file goes in, and out again.
root=$work/root
mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates"
touch "$root/var/lib/dpkg/status"
dpkgr=(dpkg --root="$root" --force-not-root --force-depends --force-script-chrootless
    --log=/dev/null)
"${dpkgr[@]}" -i "$deb" >"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -i"; }
[ -x "$root/usr/bin/terragest" ] || fail "not installed"
"${dpkgr[@]}" -s terragest | grep -q '^Status: install ok installed' || fail "dpkg status"

# Started from the installed copy (as whoever runs the test, root included), the program writes
# nothing beside itself: its data go to the user's data folder. A copy marked portable keeps them
# beside it. Each run ends once its main window is up (the change log's counter has moved on).
run_program() { # program, home folder: starts it, waits for its main window, ends it
    local program=$1 home=$2 pid i
    mkdir -p "$home/config" "$home/data" "$home/runtime"
    chmod 700 "$home/runtime"
    HOME=$home XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
        QT_QPA_PLATFORM=offscreen "$program" >"$home/run.log" 2>&1 &
    pid=$!
    for i in $(seq 1 300); do
        grep -qs 'IDLOG=2' "$3/Terragest.set" && break
        sleep 0.1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    grep -qs 'IDLOG=2' "$3/Terragest.set" || { cat "$home/run.log"; fail "$program did not start"; }
}
before=$(ls -A "$root/usr/bin")
run_program "$root/usr/bin/terragest" "$work/home" "$work/home/data/Terragest/Data"
[ "$(ls -A "$root/usr/bin")" = "$before" ] || fail "the installed program wrote into /usr/bin: $(ls -A "$root/usr/bin")"
[ -f "$work/home/data/Terragest/Data/Contract.DBF" ] || fail "no tables in the user's data folder"
mkdir -p "$work/portable"
cp "$root/usr/bin/terragest" "$work/portable/"
touch "$work/portable/Terragest.portable"
run_program "$work/portable/terragest" "$work/home2" "$work/portable/Data"
[ -f "$work/portable/Data/Contract.DBF" ] || fail "the portable copy keeps no Data beside it"
[ ! -e "$work/home2/data/Terragest" ] || fail "the portable copy wrote into the user's data folder"
"${dpkgr[@]}" -r terragest >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "package ok: $(basename "$deb")"
