#!/usr/bin/env bash
# Makes the Windows installer Terragest-VERSION-setup.exe from a Windows build:
#   tools/windows-installer.sh BUILD_FOLDER QT_FOLDER
# The program folder it installs holds the programs, every DLL they load that is not Windows' own
# (Qt, the C++ runtime, zlib: found by reading the import tables), Qt's plugins for the windows,
# the offscreen platform, the styles, the image formats and TLS, and the icon. The installer is
# made by NSIS from packaging/windows/terragest.nsi and lands in BUILD_FOLDER.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
qt=$2
version=$(sed -n 's/^CMAKE_PROJECT_VERSION:STATIC=//p' "$build/CMakeCache.txt")
stage=$build/installer/Terragest
rm -rf "$build/installer"
mkdir -p "$stage"

programs=(src/ui/terragest.exe src/admin/terragest-admin.exe src/admin/terragest-admin-commands.exe
    src/update/terragest-update.exe src/backupd/terragest-backupd.exe)
plugins=(platforms/qwindows.dll platforms/qoffscreen.dll styles/qwindowsvistastyle.dll
    imageformats/qico.dll imageformats/qjpeg.dll imageformats/qgif.dll
    tls/qschannelbackend.dll tls/qcertonlybackend.dll)
dll_folders=("$qt/bin" /usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib
    /usr/x86_64-w64-mingw32/bin)

# Copies every DLL that file $1 imports and that one of dll_folders holds, and what those import.
copy_imports() {
    local dll folder
    for dll in $(x86_64-w64-mingw32-objdump -p "$1" | sed -n 's/^\s*DLL Name: //p'); do
        [ -e "$stage/$dll" ] && continue
        for folder in "${dll_folders[@]}"; do
            if [ -f "$folder/$dll" ]; then
                cp "$folder/$dll" "$stage/$dll"
                copy_imports "$stage/$dll"
                break
            fi
        done
    done
}

for program in "${programs[@]}"; do
    cp "$build/$program" "$stage/"
    copy_imports "$stage/$(basename "$program")"
done
for plugin in "${plugins[@]}"; do
    mkdir -p "$stage/$(dirname "$plugin")"
    cp "$qt/plugins/$plugin" "$stage/$plugin"
    copy_imports "$stage/$plugin"
done
cp "$root/models/ico1.ico" "$stage/terragest.ico"
x86_64-w64-mingw32-strip --strip-unneeded "$stage"/*.exe "$stage"/*.dll "$stage"/*/*.dll

# The uninstaller removes exactly these files and folders.
files=$build/installer/files.nsh
(
    cd "$stage"
    find . -type f | sort | sed 's|^\./||; s|/|\\|g; s|.*|    Delete "$INSTDIR\\&"|'
    find . -mindepth 1 -type d | sort -r | sed 's|^\./||; s|/|\\|g; s|.*|    RMDir "$INSTDIR\\&"|'
) >"$files"

out=$build/Terragest-$version-setup.exe
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$stage" -DFILES="$files" -DOUTFILE="$out" \
    "$root/packaging/windows/terragest.nsi"
echo "$out"
