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
"${dpkgr[@]}" -r terragest >>"$work/dpkg.log" 2>&1 || { cat "$work/dpkg.log"; fail "dpkg -r"; }
left=$(find "$root" -path "$root/var" -prune -o -type f -print)
[ -z "$left" ] || fail "left after removal: $left"
echo "package ok: $(basename "$deb")"
