#!/usr/bin/env bash
# The sample job: runs an SQL script on the target side of two embedded SQLite databases
# from the command line, in a scratch folder, and prints its log.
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

# Two SQLite databases stand in for the source and the target; an empty file is an empty
# database.
: >"$work/source.db"
: >"$work/target.db"
args=(source_dbtype=SQLite target_dbtype=SQLite "source_database=$work/source.db"
      "target_database=$work/target.db" "dest_sql=$work/demo.sql" "logfile=$work/demo.log")
echo "tarnwell ${args[*]}"
"$exe" "${args[@]}"
status=$?
echo "--- log ($work/demo.log) ---"
cat "$work/demo.log" 2>/dev/null | tr -d '\r'
echo "--- exit status: $status ---"
exit $status
