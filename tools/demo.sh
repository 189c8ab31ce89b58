#!/usr/bin/env bash
# The sample job: runs tarnwell from the command line in a scratch folder and prints its log.
set -uo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"

cat >"$work/demo.sql" <<'SQL'
create table demo(id integer primary key, name varchar(40));
insert into demo values (1, 'first');
insert into demo values (2, 'second');
select count(*) from demo;
SQL

echo "tarnwell sql=$work/demo.sql logfile=$work/demo.log"
"$exe" "sql=$work/demo.sql" "logfile=$work/demo.log"
status=$?
echo "--- log ($work/demo.log) ---"
cat "$work/demo.log" 2>/dev/null | tr -d '\r'
echo "--- exit status: $status ---"
exit $status
