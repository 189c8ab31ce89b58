#!/usr/bin/env bash
# Tries the Debian package the way a user would meet it, without installing it on this machine:
# unpacked into a scratch root (dpkg -x), its executable runs --version, --help and the sample
# conversion from the installed sample sessions; its dependencies, desktop entry, MIME types and
# manual page are checked. Prints one line per check and ends with the counts.
set -uo pipefail
deb=${1:?usage: check-package.sh tarnwell_VERSION_ARCH.deb}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
root=$work/root
passed=0
failed=0

ok() { echo "ok: $1"; passed=$((passed + 1)); }
bad() { echo "FAILED: $1"; failed=$((failed + 1)); }
check() {
    local what=$1
    shift
    if "$@" >"$work/out" 2>&1; then ok "$what"; else bad "$what"; sed 's/^/    /' "$work/out"; fi
}

dpkg -x "$deb" "$root" || { echo "FAILED: dpkg -x $deb"; exit 1; }
exe=$root/usr/bin/tarnwell
share=$root/usr/share
# The program runs as an installed one would: settings, data and documents in the scratch folder.
export HOME=$work/home XDG_CONFIG_HOME=$work/config XDG_DATA_HOME=$work/data
mkdir -p "$HOME"

# Dependencies: the packages of the linked libraries, and the ODBC drivers recommended.
depends=$(dpkg-deb -f "$deb" Depends)
recommends=$(dpkg-deb -f "$deb" Recommends)
echo "Depends: $depends"
echo "Recommends: $recommends"
for p in libqt6core6 libqt6gui6 libqt6widgets6 qt6-qpa-plugins libodbc2 libpq5 libsqlite3-0 libssh \
    libpcre2-16-0 libnettle8 libqt6keychain1 libsecret-1-0 libc6 libstdc++6; do
    check "depends on $p" grep -q "\(^\|, \)$p[ (,]*" <<<"$depends, "
done
for p in libsqliteodbc odbc-postgresql; do
    check "recommends $p" grep -q "\(^\|, \)$p\(,\|$\)" <<<"$recommends"
done
check "every linked library is found" bash -c "! ldd '$exe' | grep 'not found'"

# The executable.
check "--version" bash -c "'$exe' --version | grep -qx 'Tarnwell [0-9.]*'"
"$exe" --help >"$work/help.txt" 2>&1
check "--help" grep -q '^Usage:' "$work/help.txt"

# The help pages where the program looks for them: share/tarnwell/help beside its bin folder.
check "help pages beside the executable's folder" \
    test -f "$(dirname "$exe")/../share/tarnwell/help/index.html"

# The sample conversion from the installed sample sessions, in a folder of the user's, as the
# samples' README tells it.
run=$work/run
mkdir -p "$run"
cp "$share"/tarnwell/samples/* "$run"/
: >"$run/source.db"
: >"$run/target.db"
sides=(source_dbtype=SQLite "source_database=$run/source.db" target_dbtype=SQLite
       "target_database=$run/target.db")
check "sample source script" "$exe" "${sides[@]}" "source_sql=$run/demo-source.sql" \
    "logfile=$run/source.log"
check "sample Tables To Tables session" "$exe" "${sides[@]}" "session=$run/demo.ula" \
    "logfile=$run/demo.log"
tr -d '\r' <"$run/demo.log" | sed 's/^/    demo.log: /' | tail -3
check "sample Table To Table session" "$exe" "${sides[@]}" "session=$run/orders.uld" \
    "logfile=$run/orders.log"
for table in customers:3 orders:4; do
    name=${table%:*}
    for side in source target; do
        sqlite3 "$run/$side.db" "select * from $name order by id" >"$work/$side.$name" 2>&1
    done
    check "the source's $name has ${table#*:} rows" test "$(wc -l <"$work/source.$name")" -eq "${table#*:}"
    check "the copied $name equal the source's" cmp "$work/source.$name" "$work/target.$name"
done

# The desktop entry, its MIME types and icon.
desktop=$share/applications/tarnwell.desktop
check "desktop-file-validate" desktop-file-validate "$desktop"
mime=$share/mime/packages/tarnwell.xml
for ext in uld ulq uls ula; do
    type=$(grep -B4 "pattern=\"\*\.$ext\"" "$mime" | sed -n 's/.*mime-type type="\([^"]*\)".*/\1/p')
    check "MIME type of .$ext is in the desktop entry" \
        grep -q "^MimeType=.*${type:-none};" "$desktop"
done
check "icon" grep -q '<svg' "$share/icons/hicolor/scalable/apps/tarnwell.svg"

# The manual page: no warnings, and every parameter of --help described.
man_page=$share/man/man1/tarnwell.1.gz
check "groff accepts the manual page" bash -c "zcat '$man_page' | groff -man -ww -z 2>&1 | \
    { ! grep .; }"
check "man --warnings accepts the manual page" bash -c "man --warnings -l '$man_page' 2>&1 \
    >/dev/null | { ! grep .; }"
version=$("$exe" --version | sed 's/^Tarnwell //')
check "the manual page is of version $version" \
    bash -c "zcat '$man_page' | grep -q '^\.TH TARNWELL 1 \"[0-9-]*\" \"Tarnwell $version\"'"
MANWIDTH=200 man -l "$man_page" 2>/dev/null >"$work/man.txt"
# Names at the start of a usage line (parameters, logon parameters) and the names in brackets.
params=$( (sed -n 's/^ \{2,4\}\([a-z][a-z0-9_]*\)\(=\| (\| \{2,\}\).*/\1/p' "$work/help.txt"
    sed -n 's/^ \{4\}[a-z][a-z0-9_]* (\([a-z0-9_]*\)).*/\1/p' "$work/help.txt") | sort -u)
[ -n "$params" ] || bad "no parameters found in --help"
for p in $params; do
    check "manual page describes $p" grep -qw -- "$p" "$work/man.txt"
done

echo "package check: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
