#!/usr/bin/env bash
# Builds Terragest on a Debian machine, installing the Debian packages it needs when missing.
#   tools/build.sh run       build and start the program on its local data folder
#   tools/build.sh demo      build, make a save file of a generated commune and start the program in it
#   tools/build.sh test      build and pass every test suite
#   tools/build.sh package   build the Debian package (build-run/terragest_*.deb)
#   tools/build.sh sanitize  build the tests with address + undefined-behaviour sanitizers and run them
#   tools/build.sh layering  build every layer but the windows without QtWidgets
#   tools/build.sh windows   cross-build the table engine and the .xls library with mingw-w64 and run
#                            their suites under wine
#   tools/build.sh format    check the formatting of every source file
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libsqlite3-dev
    zlib1g-dev libzip-dev libpugixml-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev)
test_packages=(python3 python3-dbf python3-dbfread python3-xlrd python3-xlwt libreoffice-calc-nogui
    libreoffice-writer-nogui libreoffice-base-drivers python3-uno poppler-utils fonts-dejavu-core
    clang-format clang libclang-rt-14-dev desktop-file-utils shared-mime-info file)
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -eq 0 ] || sudo=sudo
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

configure() { # folder, extra cmake options...
    local dir=$1
    shift
    cmake -S "$root" -B "$dir" -G Ninja "$@" >/dev/null
}

case "${1:-}" in
run)
    install_missing "${build_packages[@]}"
    configure build-run -DCMAKE_BUILD_TYPE=Release -DTERRAGEST_TESTS=OFF -DTERRAGEST_BENCH=OFF
    cmake --build build-run --target terragest -j "$jobs"
    exec build-run/src/ui/terragest "${@:2}"
    ;;
demo)
    install_missing "${build_packages[@]}"
    configure build-run -DCMAKE_BUILD_TYPE=Release -DTERRAGEST_TESTS=OFF -DTERRAGEST_BENCH=OFF
    cmake --build build-run --target terragest terragest-admin terragest-datagen -j "$jobs"
    demo=$root/build-run/demo
    rm -rf "$demo"
    mkdir -p "$demo/Data"
    printf '[CONST]\nCOMUNA=VALEA VERDE\nJUDET=2\n' >"$demo/Data/Terragest.set"
    build-run/tools/datagen/terragest-datagen "$demo/Data" 300 3 2024
    build-run/src/admin/terragest-admin init "$demo/Data" >/dev/null
    build-run/src/admin/terragest-admin save "$demo/Data" "$demo/Demo.tgs"
    exec build-run/src/ui/terragest "$demo/Demo.tgs"
    ;;
package)
    install_missing "${build_packages[@]}" dpkg-dev
    configure build-run -DCMAKE_BUILD_TYPE=Release -DTERRAGEST_TESTS=OFF -DTERRAGEST_BENCH=OFF
    cmake --build build-run --target package -j "$jobs"
    ;;
test)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs"
    cd build && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure --timeout 900
    ;;
sanitize)
    install_missing "${build_packages[@]}" "${test_packages[@]}"
    configure build-asan -DCMAKE_BUILD_TYPE=Debug -DTERRAGEST_SANITIZE=ON -DTERRAGEST_BENCH=OFF
    cmake --build build-asan -j "$jobs"
    cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=0 \
        UBSAN_OPTIONS=print_stacktrace=1 ctest -j "$jobs" --output-on-failure --timeout 1800 \
        -LE slow
    ;;
layering)
    install_missing "${build_packages[@]}"
    configure build-nowidgets -DCMAKE_BUILD_TYPE=Debug -DTERRAGEST_WIDGETS=OFF -DTERRAGEST_TESTS=OFF \
        -DTERRAGEST_BENCH=OFF
    cmake --build build-nowidgets -j "$jobs"
    ;;
windows)
    install_missing "${windows_packages[@]}"
    cmake -S "$root/cmake/windows" -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64.cmake" >/dev/null
    cmake --build build-windows -j "$jobs"
    # A wine prefix of the build's own, quiet.
    export WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all
    cd build-windows && ctest --output-on-failure --timeout 900
    ;;
format)
    install_missing clang-format
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    ;;
*)
    sed -n '2,11p' "$0"
    exit 2
    ;;
esac
