#!/usr/bin/env bash
# Sets up a Debian 12 machine for Tarnwell (packages, configure, build) and then runs
#   demo  - a sample job on the embedded SQLite default, printing its log
#   test  - the whole test suite, built with AddressSanitizer and UBSan
#   build - only the build (release build with debug information)
#   screenshots - every window and dialog rendered to PNG files without a display (release build
#           with debug information); the folder is printed, TARNWELL_SCREENSHOTS names another
#   bench - the copy benchmark (release build with debug information); extra arguments go to it,
#           e.g. bash tools/dev.sh bench --rows 50000
#   package - the Debian package (a build of the executable alone, optimised, stripped in the
#           package); prints the path of the .deb
#   package-check - the package, then installed into a scratch folder and tried there
#           (tools/check-package.sh)
# Build folders live outside the source tree (TARNWELL_BUILD_ROOT, default ~/.cache/tarnwell).
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cmd=${1:-}

packages=(
    g++ cmake ninja-build ccache pkg-config
    qt6-base-dev libpcre2-dev libsqlite3-dev sqlite3 unixodbc-dev libpq-dev libssh-dev nettle-dev
    qtkeychain-qt6-dev libsecret-1-0
    libgtest-dev libgmock-dev googletest
    libsqliteodbc odbc-postgresql postgresql openssh-server openssh-client
    dbus-daemon gnome-keyring
    xvfb xauth fonts-dejavu-core
)
# What the package and its check need besides the build: dpkg-shlibdeps and file find the
# packages of the linked libraries; the checks validate the desktop entry and the manual page.
package_packages=(dpkg-dev file desktop-file-utils groff-base man-db)

as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

install_packages() {
    local missing=()
    for p in "${packages[@]}"; do
        if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
            missing+=("$p")
        fi
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "Installing: ${missing[*]}"
        as_root apt-get update -qq
        as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
            "${missing[@]}" >/dev/null
    fi
}

build_dir() {
    local type=$1
    local key
    key=$(printf '%s' "$here" | md5sum | cut -c1-10)
    echo "${TARNWELL_BUILD_ROOT:-$HOME/.cache/tarnwell}/$type-$key"
}

# The executable, manual page and install rules only: no tests, benchmarks or screenshot tool,
# and no help pages looked up in this source tree.
build_package() {
    local dir
    dir=$(build_dir Package)
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
    fi
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBUILD_TESTING=OFF \
        -DTARNWELL_BENCH=OFF -DTARNWELL_SCREENSHOTS=OFF -DTARNWELL_HELP_FROM_SOURCE=OFF \
        "${launcher[@]}" >/dev/null
    cmake --build "$dir" --target tarnwell tarnwell_man -j "$(nproc)" >&2
    rm -f "$dir"/package/tarnwell_*.deb
    (cd "$dir" && cpack -G DEB >&2)
    ls "$dir"/package/tarnwell_*.deb
}

build() {
    local type=$1 dir
    shift
    local targets=("${@:-all}")
    dir=$(build_dir "$type")
    local launcher=()
    if command -v ccache >/dev/null; then
        launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
        export CCACHE_BASEDIR="$here" CCACHE_NOHASHDIR=1
    fi
    cmake -S "$here" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE="$type" "${launcher[@]}" >/dev/null
    cmake --build "$dir" --target "${targets[@]}" -j "$(nproc)" >&2
    echo "$dir"
}

case "$cmd" in
demo)
    install_packages
    dir=$(build RelWithDebInfo tarnwell)
    exec bash "$here/tools/demo.sh" "$dir/src/tarnwell"
    ;;
test)
    install_packages
    dir=$(build Asan)
    export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
    export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)"
    ;;
tsan)
    # The programs whose tests start threads, and the executable the end-to-end tests run.
    install_packages
    dir=$(build Tsan tarnwell tarnwell_base_tests tarnwell_engine_tests tarnwell_io_tests \
        tarnwell_ui_tests tarnwell_e2e_tests)
    # Starting a child process forks the threaded test program, and the sanitizer stops a child
    # that starts a thread after such a fork; the child execs a program at once, so let it go on.
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 die_after_fork=0 suppressions=$here/tools/tsan.supp"
    export QT_QPA_PLATFORM=offscreen
    ctest --test-dir "$dir" --output-on-failure -j "$(nproc)" \
        -R '^tarnwell_(base|engine|io|ui|e2e)_tests$'
    ;;
build)
    install_packages
    build RelWithDebInfo tarnwell
    ;;
screenshots)
    install_packages
    dir=$(build RelWithDebInfo tarnwell_screenshots)
    out=${TARNWELL_SCREENSHOTS:-$dir/screenshots}
    QT_QPA_PLATFORM=offscreen "$dir/tools/screenshots/tarnwell_screenshots" "$out"
    ;;
bench)
    install_packages
    dir=$(build RelWithDebInfo tarnwell_bench)
    shift
    exec "$dir/bench/tarnwell_bench" "$@"
    ;;
package)
    packages+=("${package_packages[@]}")
    install_packages
    build_package
    ;;
package-check)
    packages+=("${package_packages[@]}")
    install_packages
    deb=$(build_package)
    bash "$here/tools/check-package.sh" "$deb"
    ;;
*)
    echo "usage: $0 demo|test|tsan|build|screenshots|bench|package|package-check [benchmark arguments]" >&2
    exit 2
    ;;
esac
