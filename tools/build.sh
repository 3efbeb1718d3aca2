#!/usr/bin/env bash
# Builds Terragest on a Debian machine, installing the Debian packages it needs when missing.
#   tools/build.sh run       build and start the program on its local data folder
#   tools/build.sh demo      build, make a save file of a generated commune and start the program in it
#   tools/build.sh test      build and pass every test suite
#   tools/build.sh package   build the Debian package (build-run/terragest_*.deb)
#   tools/build.sh sanitize  build the tests with clang (Debug) under address, leak and
#                            undefined-behaviour sanitizers and run them
#   tools/build.sh release   build everything optimised (Release, -O3)
#   tools/build.sh fuzz [S]  build the fuzz targets with clang and run each for S seconds (30)
#   tools/build.sh layering  build every layer but the windows without QtWidgets, run its tests
#   tools/build.sh windows   cross-build Qt (once, into ~/.cache/terragest-windows), every program and
#                            suite with mingw-w64, run the suites under wine, make the installer
#   tools/build.sh format    check the formatting of every source file
# Warnings are errors in every build made here. JOBS=N limits the parallel jobs (default: nproc).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}

build_packages=(cmake ninja-build g++ pkg-config qt6-base-dev qt6-base-dev-tools qt6-l10n-tools
    libsqlite3-dev zlib1g-dev libzip-dev libpugixml-dev libsodium-dev libgtest-dev libgmock-dev libbenchmark-dev
    libpq-dev)
test_packages=(python3 python3-dbf python3-dbfread python3-xlrd python3-xlwt python3-openpyxl
    libreoffice-base-drivers python3-uno poppler-utils fonts-dejavu-core clang-format clang libclang-rt-14-dev
    desktop-file-utils shared-mime-info file openssl pigz sqlite3 time libfuse3-dev fuse3 postgresql
    curl)
# The formatting is that of this major version of clang-format (Debian 12's).
clang_format_major=14
ci_packages=(sshfs openssh-server)
windows_packages=(cmake ninja-build g++-mingw-w64-x86-64-posix googletest wine wine64 nsis dpkg-dev
    qt6-base-dev qt6-base-dev-tools qt6-l10n-tools libsqlite3-dev libzip-dev libpugixml-dev libsodium-dev
    libz-mingw-w64-dev tcl autoconf automake libtool pkg-config xvfb xauth fonts-dejavu-core openssl)

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q "install ok installed"
}

# The office the oracles drive: Calc and Writer, headless where no LibreOffice is installed. Beside
# a contributor's full LibreOffice a missing part comes in its full form: the headless packages
# conflict with the full ones and would remove that office.
libreoffice_packages() {
    local part suffix=-nogui
    installed libreoffice-core && suffix=
    for part in calc writer; do
        installed "libreoffice-$part" || installed "libreoffice-$part-nogui" ||
            echo "libreoffice-$part$suffix"
    done
}

install_missing() {
    local missing=()
    for p in "$@"; do
        installed "$p" || missing+=("$p")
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
    local launcher=()
    command -v ccache >/dev/null && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$root" -B "$dir" -G Ninja -DTERRAGEST_WERROR=ON "${launcher[@]}" "$@" >/dev/null
}

clang_options=(-DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)

# Runs every built fuzz target of folder $1 for $2 seconds, all at once, on a scratch copy of its
# seed corpus (the committed seeds stay as they are). Fails when any target finds something.
run_fuzzers() {
    local dir=$1 seconds=$2 failed=0 pids=() names=()
    mkdir -p "$dir/fuzz-runs"
    for target in "$root/$dir"/fuzz/*/*_fuzz; do
        local name
        name=$(basename "$target" _fuzz)
        local work="$dir/fuzz-runs/$name"
        rm -rf "$work" && mkdir -p "$work/corpus"
        (cd "$work" && ASAN_OPTIONS=detect_leaks=1 LSAN_OPTIONS="suppressions=$root/tools/lsan.supp" \
            "$target" -max_total_time="$seconds" \
            -timeout=25 -rss_limit_mb=2048 -print_final_stats=1 corpus "$root/fuzz/$name/corpus" \
            >log 2>&1) &
        pids+=($!)
        names+=("$name")
    done
    for i in "${!pids[@]}"; do
        if wait "${pids[$i]}"; then
            echo "fuzz ${names[$i]}: $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' \
                "$dir/fuzz-runs/${names[$i]}/log" | grep -o '[0-9]*$') runs, nothing found"
        else
            echo "fuzz ${names[$i]}: FOUND A FAULT, see $dir/fuzz-runs/${names[$i]}/log"
            tail -n 40 "$dir/fuzz-runs/${names[$i]}/log"
            failed=1
        fi
    done
    return $failed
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
    # shellcheck disable=SC2046 # one word per package
    install_missing "${build_packages[@]}" "${test_packages[@]}" $(libreoffice_packages)
    # The sshfs test starts an sshd of its own; CI installs one, while a contributor's machine is
    # not given a system SSH service it did not ask for (the test then skips, saying why).
    if [ "${TERRAGEST_CI:-}" = 1 ]; then install_missing "${ci_packages[@]}"; fi
    configure build -DCMAKE_BUILD_TYPE=RelWithDebInfo
    cmake --build build -j "$jobs"
    cd build && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure --timeout 900
    ;;
sanitize)
    # shellcheck disable=SC2046 # one word per package
    install_missing "${build_packages[@]}" "${test_packages[@]}" $(libreoffice_packages)
    configure build-asan -DCMAKE_BUILD_TYPE=Debug "${clang_options[@]}" -DTERRAGEST_SANITIZE=ON \
        -DTERRAGEST_BENCH=OFF
    cmake --build build-asan -j "$jobs"
    # Leaks are errors; tools/lsan.supp lists what libraries under Qt keep on purpose.
    cd build-asan && QT_QPA_PLATFORM=offscreen ASAN_OPTIONS=detect_leaks=1 \
        LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0" \
        UBSAN_OPTIONS=print_stacktrace=1 ctest -j "$jobs" --output-on-failure --timeout 1800 \
        -LE slow
    ;;
release)
    install_missing "${build_packages[@]}"
    # The programs and the benchmarks; the suites run in the test build.
    configure build-release -DCMAKE_BUILD_TYPE=Release -DTERRAGEST_TESTS=OFF
    cmake --build build-release -j "$jobs"
    ;;
fuzz)
    install_missing "${build_packages[@]}" clang libclang-rt-14-dev
    configure build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo "${clang_options[@]}" -DTERRAGEST_FUZZ=ON \
        -DTERRAGEST_TESTS=OFF -DTERRAGEST_BENCH=OFF -DTERRAGEST_WIDGETS=OFF
    targets=$(cd fuzz && for d in */; do [ -f "$d/CMakeLists.txt" ] && echo "${d%/}_fuzz"; done)
    # shellcheck disable=SC2086 # one word per target
    cmake --build build-fuzz -j "$jobs" --target $targets
    run_fuzzers build-fuzz "${2:-30}"
    ;;
layering)
    # shellcheck disable=SC2046 # one word per package
    install_missing "${build_packages[@]}" "${test_packages[@]}" $(libreoffice_packages)
    configure build-nowidgets -DCMAKE_BUILD_TYPE=Debug -DTERRAGEST_WIDGETS=OFF -DTERRAGEST_BENCH=OFF
    cmake --build build-nowidgets -j "$jobs"
    cd build-nowidgets && ctest -j "$jobs" --output-on-failure --timeout 900
    ;;
windows)
    install_missing "${windows_packages[@]}"
    # Qt and the libraries, built once into the cache (tools/windows-deps.sh), then the program
    # with every suite, run under wine (cmake/windows/wine-run.sh), then the installer.
    QT_JOBS=6 bash tools/windows-deps.sh all
    qt=$(bash tools/windows-deps.sh prefix-qt)
    libs=$(bash tools/windows-deps.sh prefix-libs)
    runtime=(/usr/lib/gcc/x86_64-w64-mingw32/*-posix /usr/x86_64-w64-mingw32/lib)
    wine_path="Z:$qt/bin"
    for folder in "${runtime[@]}"; do wine_path+=";Z:$folder"; done
    export TERRAGEST_WINE_PATH=$wine_path WINEPREFIX=$root/build-windows/wine WINEDEBUG=-all
    # The build's own wine prefix, with a drive D as a town hall's computer has one.
    if [ ! -e "$WINEPREFIX/dosdevices/d:" ]; then
        mkdir -p "$WINEPREFIX"
        wine wineboot -i >/dev/null 2>&1
        mkdir -p "$WINEPREFIX/drive_d" "$WINEPREFIX/dosdevices"
        ln -sfn ../drive_d "$WINEPREFIX/dosdevices/d:"
    fi
    configure build-windows -DCMAKE_BUILD_TYPE=Release -DTERRAGEST_BENCH=OFF \
        -DCMAKE_TOOLCHAIN_FILE="$root/cmake/windows/toolchain.cmake" \
        -DTERRAGEST_WINDOWS_QT="$qt" -DTERRAGEST_WINDOWS_LIBS="$libs"
    cmake --build build-windows -j "$jobs"
    bash tools/windows-installer.sh build-windows "$qt"
    # Every suite but the cases listed in cmake/windows/linux-only.txt, with the reason of each.
    left_out=$(sed 's/#.*//; s/[[:space:]]*$//; /^$/d; s/[].[^$+?(){}|\\]/\\&/g; s/\*/.*/g' \
        cmake/windows/linux-only.txt | paste -sd'|')
    # One wine session for all the suites, started with its output going nowhere: the session's
    # services live as long as its server, and whichever suite started them would otherwise keep
    # them holding its output, and ctest would wait for that suite until the server ended.
    wineserver -p </dev/null >/dev/null 2>&1
    wine cmd /c exit </dev/null >/dev/null 2>&1
    trap 'wineserver -k 2>/dev/null || true' EXIT
    cd build-windows && QT_QPA_PLATFORM=offscreen ctest -j "$jobs" --output-on-failure \
        --timeout 900 -E "^($left_out)\$"
    ;;
format)
    install_missing clang-format
    # Another major version formats some constructs differently: use the expected one, by name
    # when it is installed beside another.
    formatter=clang-format
    command -v "clang-format-$clang_format_major" >/dev/null && formatter=clang-format-$clang_format_major
    major=$("$formatter" --version | grep -o 'version [0-9]*' | grep -o '[0-9]*$')
    if [ "$major" != "$clang_format_major" ]; then
        echo "format: the sources follow clang-format $clang_format_major; $formatter is version" \
            "$major (install clang-format-$clang_format_major)" >&2
        exit 1
    fi
    echo "format: clang-format $major"
    git ls-files '*.cpp' '*.h' | xargs "$formatter" --dry-run --Werror
    ;;
*)
    sed -n '2,15p' "$0"
    exit 2
    ;;
esac
