#!/usr/bin/env bash
# Builds what the Windows build of Terragest links against, from Debian's own source packages,
# with Debian's mingw-w64 compiler: Qt (qtbase: Core, Gui, Widgets, Network with Schannel, Test),
# SQLite, libzip, pugixml and libsodium. Each lands in a folder of the cache named after its
# version and build options, and is built only when that folder is missing:
#   tools/windows-deps.sh qt|libs|all    build what is missing
#   tools/windows-deps.sh prefix-qt|prefix-libs   print the folder (built or not)
# TERRAGEST_WINDOWS_CACHE moves the cache (default ${XDG_CACHE_HOME:-~/.cache}/terragest-windows).
# zlib comes from Debian's libz-mingw-w64-dev; the host Qt (qt6-base-dev) supplies moc, rcc, uic.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cache=${TERRAGEST_WINDOWS_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/terragest-windows}
toolchain=$root/cmake/mingw-w64.cmake
qt_jobs=${QT_JOBS:-6}
jobs=${JOBS:-$(nproc)}

version_of() { dpkg-query -W -f='${source:Version}' "$1"; }
compiler=$(version_of g++-mingw-w64-x86-64-posix)
# The Qt built for Windows has the version of the host Qt, whose tools it uses.
qt_version=$(version_of qt6-base-dev)
qt_options=(-DCMAKE_BUILD_TYPE=Release -DBUILD_SHARED_LIBS=ON
    -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake
    -DQT_BUILD_EXAMPLES=OFF -DQT_BUILD_TESTS=OFF -DQT_BUILD_BENCHMARKS=OFF
    -DFEATURE_sql=OFF -DFEATURE_xml=OFF -DFEATURE_concurrent=OFF -DFEATURE_printsupport=OFF
    -DFEATURE_dbus=OFF -DFEATURE_opengl=OFF -DINPUT_opengl=no -DFEATURE_vulkan=OFF
    -DFEATURE_tabletevent=OFF -DFEATURE_openssl=OFF -DFEATURE_schannel=ON)
# The source packages of the libraries, at the versions the Linux build uses.
lib_sources=("sqlite3=$(version_of libsqlite3-dev)" "libzip=$(version_of libzip-dev)"
    "pugixml=$(version_of libpugixml-dev)" "libsodium=$(version_of libsodium-dev)")

key() { printf '%s\n' "$@" "$compiler" "$(sha256sum <"$toolchain")" | sha256sum | cut -c1-16; }
qt_prefix=$cache/qt-${qt_version%%+*}-$(key "$qt_version" "${qt_options[@]}")
libs_prefix=$cache/libs-$(key "${lib_sources[@]}" libs-1)

# Downloads and unpacks source package $1 (name=version) into folder $2, through a sources list
# of the cache's own, so the machine's apt setup needs no deb-src line.
fetch_source() {
    local apt=$cache/apt
    mkdir -p "$apt/lists/partial" "$2"
    if [ ! -f "$apt/debian-src.sources" ]; then
        printf 'Types: deb-src\nURIs: http://deb.debian.org/debian\nSuites: %s\nComponents: main\nSigned-By: /usr/share/keyrings/debian-archive-keyring.gpg\n' \
            "$(. /etc/os-release && echo "$VERSION_CODENAME")" >"$apt/debian-src.sources"
    fi
    local o=(-o Dir::Etc::SourceList=/dev/null -o "Dir::Etc::SourceParts=$apt"
        -o "Dir::State::Lists=$apt/lists" -o "Dir::Cache=$apt/cache")
    [ "$(id -u)" -eq 0 ] && o+=(-o APT::Sandbox::User=root)
    mkdir -p "$apt/cache/archives/partial"
    # The lists are fetched once, and again when they no longer name the version asked for.
    [ -n "$(ls "$apt/lists" | grep -v partial)" ] || apt-get "${o[@]}" -qq update
    (cd "$2" && { apt-get "${o[@]}" -qq source --download-only "$1" >/dev/null 2>&1 ||
        { apt-get "${o[@]}" -qq update && apt-get "${o[@]}" -qq source --download-only "$1" >/dev/null; }; } &&
        dpkg-source --no-check -x ./*.dsc src >/dev/null)
}

build_qt() {
    [ -f "$qt_prefix/.done" ] && return 0
    local work=$cache/work/qt
    rm -rf "$work" "$qt_prefix"
    echo "Building Qt ${qt_version} for Windows into $qt_prefix (takes a while, once)"
    fetch_source "qt6-base=$qt_version" "$work"
    cmake -S "$work/src" -B "$work/build" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_INSTALL_PREFIX="$qt_prefix" "${qt_options[@]}" >"$work/configure.log" 2>&1 ||
        { tail -n 40 "$work/configure.log"; exit 1; }
    cmake --build "$work/build" -j "$qt_jobs" >"$work/build.log" 2>&1 ||
        { grep -m5 -B2 -A8 'error' "$work/build.log" || tail -n 40 "$work/build.log"; exit 1; }
    cmake --install "$work/build" >/dev/null
    touch "$qt_prefix/.done"
    rm -rf "$work"
}

# SQLite as its amalgamation (made by its own build, which needs tclsh), compiled as one static
# library; libzip and pugixml with CMake; libsodium with its autotools (autoreconf, never its
# autogen.sh, which downloads). All static, so the programs carry them inside.
build_libs() {
    [ -f "$libs_prefix/.done" ] && return 0
    local work=$cache/work/libs cc=x86_64-w64-mingw32-gcc-posix
    rm -rf "$work" "$libs_prefix"
    mkdir -p "$libs_prefix/lib/pkgconfig" "$libs_prefix/include"
    echo "Building SQLite, libzip, pugixml and libsodium for Windows into $libs_prefix"
    local log=$work/build.log
    for source in "${lib_sources[@]}"; do
        fetch_source "$source" "$work/${source%%=*}"
    done
    mkdir -p "$work/sqlite3/native"
    {
        (cd "$work/sqlite3/native" && ../src/configure --disable-tcl >/dev/null && make sqlite3.c)
        $cc -O2 -DSQLITE_THREADSAFE=1 -DSQLITE_DQS=0 -c "$work/sqlite3/native/sqlite3.c" \
            -o "$work/sqlite3/sqlite3.o"
        x86_64-w64-mingw32-ar rcs "$libs_prefix/lib/libsqlite3.a" "$work/sqlite3/sqlite3.o"
        cp "$work/sqlite3/native/sqlite3.h" "$work/sqlite3/native/sqlite3ext.h" "$libs_prefix/include/"
        local cmake_common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release
            -DCMAKE_INSTALL_PREFIX="$libs_prefix" -DBUILD_SHARED_LIBS=OFF)
        cmake -S "$work/libzip/src" -B "$work/libzip/build" "${cmake_common[@]}" \
            -DENABLE_COMMONCRYPTO=OFF -DENABLE_GNUTLS=OFF -DENABLE_MBEDTLS=OFF -DENABLE_OPENSSL=OFF \
            -DENABLE_WINDOWS_CRYPTO=ON -DENABLE_BZIP2=OFF -DENABLE_LZMA=OFF -DENABLE_ZSTD=OFF \
            -DBUILD_TOOLS=OFF -DBUILD_REGRESS=OFF -DBUILD_EXAMPLES=OFF -DBUILD_DOC=OFF
        cmake --build "$work/libzip/build" -j "$jobs" && cmake --install "$work/libzip/build"
        cmake -S "$work/pugixml/src" -B "$work/pugixml/build" "${cmake_common[@]}" \
            -DPUGIXML_BUILD_TESTS=OFF
        cmake --build "$work/pugixml/build" -j "$jobs" && cmake --install "$work/pugixml/build"
        (cd "$work/libsodium/src" && autoreconf -fi &&
            ./configure --host=x86_64-w64-mingw32 CC=$cc --prefix="$libs_prefix" \
                --disable-shared --enable-static --disable-dependency-tracking &&
            make -j "$jobs" && make install)
    } >"$log" 2>&1 || { tail -n 40 "$log"; exit 1; }
    touch "$libs_prefix/.done"
    rm -rf "$work"
}

case "${1:-all}" in
qt) build_qt ;;
libs) build_libs ;;
all) build_qt && build_libs ;;
prefix-qt) echo "$qt_prefix" ;;
prefix-libs) echo "$libs_prefix" ;;
*) sed -n '2,9p' "$0" && exit 2 ;;
esac
