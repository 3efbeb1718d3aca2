#!/usr/bin/env bash
# Builds Terragest on a Debian machine, installing the Debian packages it needs when missing.
#   tools/build.sh run       build and start the program on its local data folder
#   tools/build.sh test      build and pass every test suite
#   tools/build.sh sanitize  build the tests with address + undefined-behaviour sanitizers and run them
#   tools/build.sh layering  build every layer but the windows without QtWidgets
#   tools/build.sh format    check the formatting of every source file
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=$(nproc)

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools libsqlite3-dev
    zlib1g-dev libzip-dev libpugixml-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev)
test_packages=(python3 python3-dbf python3-dbfread python3-xlrd python3-xlwt libreoffice-calc-nogui
    libreoffice-writer-nogui libreoffice-base-drivers python3-uno poppler-utils fonts-dejavu-core
    clang-format clang libclang-rt-14-dev pigz time)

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
format)
    install_missing clang-format
    git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror
    ;;
*)
    sed -n '2,8p' "$0"
    exit 2
    ;;
esac
