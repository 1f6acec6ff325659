#!/bin/bash
# The start scripts on a fresh home, on a home that holds the user's files, on one where the
# data folder cannot be made, and when a copy is cut short. The programs are replaced by a
# stand-in that writes down where it was started, so no display is needed.
#   start_script_test.sh STAGEDIR
set -u
umask 022
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; "$@" || fail "$what"; }
mode() { stat -c %a "$1"; }

tmp=$(mktemp -d)
trap 'chmod -R u+w "$tmp" 2>/dev/null; rm -rf "$tmp"' EXIT
# The read-only home case runs as an ordinary user when this runs as root, who may write anywhere.
chmod 755 "$tmp"
cp -a "$1/usr" "$tmp/usr"
bin=$tmp/usr/bin
programs=$tmp/usr/lib/drovemark
templates=$tmp/usr/share/drovemark
records=$tmp/records
mkdir -m 1777 "$records"
for program in drovemark lite; do
    [ -x "$programs/$program" ] || fail "the program $program is not installed in lib/drovemark"
    cat >"$programs/$program" <<FAKE
#!/bin/sh
{ pwd -P; echo "\$*"; } >"$records/$program"
exit 7
FAKE
    chmod 755 "$programs/$program"
done
for command in drovemark drovemark-lite; do
    check "$command is the start script" grep -q '^exec "$program"' "$bin/$command"
done
# A notify-send that writes down what the desktop would show.
mkdir "$tmp/notify"
cat >"$tmp/notify/notify-send" <<FAKE
#!/bin/sh
echo "\$*" >"$records/notified"
FAKE
chmod 755 "$tmp/notify/notify-send"

# run SCRIPT HOME [VAR=VALUE...]: the start script with a clean environment; sets status, err.
run() {
    local script=$1 home=$2
    shift 2
    rm -f "$records"/*
    err=$(cd / && env -i PATH="$tmp/notify:/usr/bin:/bin" HOME="$home" "$@" "$bin/$script" --one two 2>&1 >/dev/null)
    status=$?
}
started_in() { [ "$(sed -n 1p "$records/$1" 2>/dev/null)" = "$(readlink -f "$2")" ]; }

echo "# fresh home: both editions, one data folder"
home=$tmp/fresh
mkdir "$home"
data=$home/.local/share/drovemark
run drovemark "$home"
check "the program's exit status is the script's ($status)" [ "$status" -eq 7 ]
check "the data folder is owner-only ($(mode "$data" 2>&1))" [ "$(mode "$data" 2>&1)" = 700 ]
for file in blank.mdb pass.mdb www.mdb; do
    check "$file is the template" cmp -s "$templates/$file" "$data/$file"
done
check "pass.mdb is owner-only ($(mode "$data/pass.mdb"))" [ "$(mode "$data/pass.mdb")" = 600 ]
check "www.mdb follows the umask ($(mode "$data/www.mdb"))" [ "$(mode "$data/www.mdb")" = 644 ]
check "drovemark started in the data folder" started_in drovemark "$data"
check "the arguments reach the program" [ "$(sed -n 2p "$records/drovemark")" = "--one two" ]
check "nothing else in the data folder: $(ls -A "$data" | tr '\n' ' ')" \
    [ "$(ls -A "$data" | tr '\n' ' ')" = "blank.mdb pass.mdb www.mdb " ]
echo "the user's sites" >"$data/www.mdb"
run drovemark-lite "$home"
check "lite started in the same folder" started_in lite "$data"
check "lite kept the sites drovemark's user stored" grep -q "the user's sites" "$data/www.mdb"

echo "# XDG_DATA_HOME"
home=$tmp/xdg
mkdir "$home"
run drovemark "$home" XDG_DATA_HOME="$tmp/xdg-data"
check "an absolute XDG_DATA_HOME holds the data folder" started_in drovemark "$tmp/xdg-data/drovemark"
check "the home's default folder is left alone" [ ! -e "$home/.local" ]
run drovemark "$home" XDG_DATA_HOME=relative/data
check "a relative XDG_DATA_HOME is ignored" started_in drovemark "$home/.local/share/drovemark"

echo "# a home with the user's files"
home=$tmp/used
data=$home/.local/share/drovemark
mkdir -p "$data" "$tmp/unmounted"
chmod 755 "$data"
echo "my sites" >"$data/www.mdb"
chmod 640 "$data/www.mdb"
# blank.mdb lives on a drive that is not mounted now.
ln -s "$tmp/unmounted/blank.mdb" "$data/blank.mdb"
run drovemark "$home"
check "the program started" started_in drovemark "$data"
check "www.mdb is the user's still" [ "$(cat "$data/www.mdb")" = "my sites" ]
check "www.mdb keeps its mode ($(mode "$data/www.mdb"))" [ "$(mode "$data/www.mdb")" = 640 ]
check "the user's folder keeps its mode ($(mode "$data"))" [ "$(mode "$data")" = 755 ]
check "the link to blank.mdb stays a link" [ -L "$data/blank.mdb" ]
check "nothing is written through the link" [ ! -e "$tmp/unmounted/blank.mdb" ]
check "the missing pass.mdb is copied" cmp -s "$templates/pass.mdb" "$data/pass.mdb"
check "and is owner-only" [ "$(mode "$data/pass.mdb")" = 600 ]

echo "# a read-only home"
home=$tmp/readonly
mkdir -m 555 "$home"
if [ "$(id -u)" -eq 0 ]; then
    # Root may write anywhere, nobody may not.
    rm -f "$records"/*
    err=$(cd / && env -i PATH="$tmp/notify:/usr/bin:/bin" HOME="$home" \
        setpriv --reuid=65534 --regid=65534 --clear-groups "$bin/drovemark" 2>&1 >/dev/null)
    status=$?
else
    run drovemark "$home"
fi
check "the script fails ($status)" [ "$status" -ne 0 ]
check "the program is not started" [ ! -e "$records/drovemark" ]
message="cannot make the data folder $home/.local/share/drovemark: Permission denied"
check "the message says which folder and why: '$err'" [ "$err" = "drovemark: $message" ]
check "the desktop shows it too" grep -qF "$message" "$records/notified"

echo "# a copy cut short"
home=$tmp/full
data=$home/.local/share/drovemark
mkdir "$home" "$tmp/fullcp"
# A cp that gives up half way, as on a full disk.
cat >"$tmp/fullcp/cp" <<'FAKE'
#!/bin/sh
head -c 100 "$2" >"$3"
echo "cp: error writing '$3': No space left on device" >&2
exit 1
FAKE
chmod 755 "$tmp/fullcp/cp"
rm -f "$records"/*
err=$(cd / && env -i PATH="$tmp/fullcp:/usr/bin:/bin" HOME="$home" "$bin/drovemark" 2>&1 >/dev/null)
status=$?
check "the script fails ($status)" [ "$status" -ne 0 ]
check "the program is not started" [ ! -e "$records/drovemark" ]
check "the message names the file: '$err'" \
    [ "$err" = "drovemark: cannot copy blank.mdb into the data folder $data: No space left on device" ]
check "no half file is left: $(ls -A "$data" | tr '\n' ' ')" [ -z "$(ls -A "$data")" ]
run drovemark "$home"
check "the next start copies it whole" cmp -s "$templates/blank.mdb" "$data/blank.mdb"

echo "# two starts at once"
# The Lite edition's start copies pass.mdb slowly; the full edition's start puts its own copy
# in place first, and its program opens the file and writes to it only after the Lite start
# has ended. Whatever the slower start does, the file the program writes to must be pass.mdb.
home=$tmp/race
data=$home/.local/share/drovemark
mkdir -p "$home" "$tmp/slowcp"
cat >"$tmp/slowcp/cp" <<FAKE
#!/bin/sh
case "\$3" in
    */.pass.mdb.*)
        i=0
        while [ ! -e "$records/holds" ] && [ \$i -lt 200 ]; do sleep 0.05; i=\$((i + 1)); done ;;
esac
exec /bin/cp "\$@"
FAKE
chmod 755 "$tmp/slowcp/cp"
cp "$programs/drovemark" "$tmp/drovemark.kept"
cp "$programs/lite" "$tmp/lite.kept"
cat >"$programs/drovemark" <<FAKE
#!/bin/sh
exec 3>>pass.mdb
touch "$records/holds"
i=0
while [ ! -e "$records/lite" ] && [ \$i -lt 200 ]; do sleep 0.05; i=\$((i + 1)); done
echo "the new vault" >&3
FAKE
rm -f "$records"/*
(cd / && env -i PATH="$tmp/slowcp:/usr/bin:/bin" HOME="$home" "$bin/drovemark-lite" \
    >/dev/null 2>"$tmp/lite.err") &
lite_start=$!
err=$(cd / && env -i PATH="$tmp/notify:/usr/bin:/bin" HOME="$home" "$bin/drovemark" 2>&1 >/dev/null)
wait "$lite_start"
lite_status=$?
check "the slower start still starts its program ($lite_status: $(cat "$tmp/lite.err"))" \
    started_in lite "$data"
check "what the program wrote is in pass.mdb" grep -q "the new vault" "$data/pass.mdb"
check "nothing else in the data folder: $(ls -A "$data" | tr '\n' ' ')" \
    [ "$(ls -A "$data" | tr '\n' ' ')" = "blank.mdb pass.mdb www.mdb " ]
cp "$tmp/drovemark.kept" "$programs/drovemark"
cp "$tmp/lite.kept" "$programs/lite"

echo "# asked for help or the version: the program at once, no data folder made"
for command in drovemark drovemark-lite; do
    for option in --help --version -v; do
        home=$tmp/asked-$command$option
        mkdir "$home"
        rm -f "$records"/*
        (cd / && env -i PATH="$tmp/notify:/usr/bin:/bin" HOME="$home" "$bin/$command" $option \
            >/dev/null 2>&1)
        program=lite
        [ "$command" = drovemark ] && program=drovemark
        check "$command $option reaches the program" [ "$(sed -n 2p "$records/$program")" = "$option" ]
        check "$command $option makes no data folder" [ ! -e "$home/.local" ]
    done
done

echo "# a file named on the command line is the one where it was typed, not in the data folder"
home=$tmp/caller-home
where=$tmp/caller
mkdir "$home" "$where"
rm -f "$records"/*
(cd "$where" && env -i PATH="$tmp/notify:/usr/bin:/bin" HOME="$home" "$bin/drovemark" \
    --import-bookmarks b.html --export-logins=out.csv --yes --import-logins /abs/x.csv \
    --export-bookmarks "two words.html" >/dev/null 2>&1)
check "relative file names are made absolute: $(sed -n 2p "$records/drovemark")" \
    [ "$(sed -n 2p "$records/drovemark")" = "--import-bookmarks $where/b.html --export-logins=$where/out.csv --yes --import-logins /abs/x.csv --export-bookmarks $where/two words.html" ]

[ $failures -eq 0 ] || exit 1
echo "start scripts: all good"
