#!/usr/bin/env bash
# The sample job: copies a small table between two embedded SQLite databases from a session
# file on the command line, in a scratch folder, and prints the log and the copied rows.
set -uo pipefail
exe=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# Settings, data and the documents folder (bad-row files) all stay in the scratch folder.
export HOME="$work/home" XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
mkdir -p "$HOME"

# Two SQLite databases stand in for the source and the target; an empty file is an empty
# database.
: >"$work/source.db"
: >"$work/target.db"
sides=(source_dbtype=SQLite target_dbtype=SQLite "source_database=$work/source.db"
       "target_database=$work/target.db")

# The source table, made by the product's own SQL job: typed columns with NULLs, dates and a
# decimal of 38 digits.
cat >"$work/source.sql" <<'SQL'
create table demo(id integer primary key, name varchar(40), born date, paid timestamp,
                  amount varchar(40));
create index demo_name on demo(name);
insert into demo values (1, 'first', '1970-01-31', '2024-02-29 13:45:59',
                         '12345678901234567890123456789012345678');
insert into demo values (2, 'it''s second', null, '1999-12-31 23:59:59', '-0.5');
insert into demo values (3, null, '2000-02-29', null, null);
SQL
"$exe" "${sides[@]}" "source_sql=$work/source.sql" "logfile=$work/setup.log" || {
    echo "--- the source could not be made ---"
    tr -d '\r' <"$work/setup.log"
    exit 1
}

# A "Tables To Tables" session: the table is missing from the target, so it is created with its
# index after its rows.
printf '%s\r\n' '[Load]' 'ConvertType=TableSetToTableSet' 'SourceType=TableSet' \
    'DestType=TableSet' 'SourceSchema=' 'SelectedItems=demo' 'DestSchema=' 'LoadType=1' \
    'TableMaps=-1;demo;demo' >"$work/demo.ula"

args=("${sides[@]}" "session=$work/demo.ula" "logfile=$work/demo.log")
echo "tarnwell ${args[*]}"
"$exe" "${args[@]}"
status=$?
echo "--- log ($work/demo.log) ---"
tr -d '\r' <"$work/demo.log" 2>/dev/null
echo "--- target rows ---"
sqlite3 -header "$work/target.db" 'select * from demo order by id'
echo "--- exit status: $status ---"
exit $status
