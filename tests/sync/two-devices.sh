#!/usr/bin/env bash
# Two "computers" on one machine whose data folders two real Syncthing instances keep the same,
# talking only over 127.0.0.1 (no discovery, no relays, no usage reports).
#
#   two-devices.sh start DIR    make DIR/a/data and DIR/b/data, start both, wait until connected
#   two-devices.sh wait DIR     wait until both sides hold the same files (exit 1 after 60 s)
#   two-devices.sh cut DIR      stop the two from syncing (one computer offline)
#   two-devices.sh join DIR     let them sync again (conflicting changes become conflict copies)
#   two-devices.sh stop DIR     end both instances started for DIR
#
# Needs syncthing, curl and python3. Ports: SYNC_TEST_PORT (default 22400) and the three above it.
set -euo pipefail
cmd=${1:-}; dir=${2:-}
[ -n "$cmd" ] && [ -n "$dir" ] || { sed -n '2,12p' "$0" >&2; exit 2; }
port=${SYNC_TEST_PORT:-22400}
key=drovemark-sync-test
api() {  # api SIDE METHOD PATH [JSON]
    local p; [ "$1" = a ] && p=$((port + 2)) || p=$((port + 3))
    curl -fsS -X "$2" -H "X-API-Key: $key" ${4:+-H "Content-Type: application/json" -d "$4"} \
        "http://127.0.0.1:$p$3"
}

start_side() {  # start_side SIDE LISTEN GUI
    local s=$1 home="$dir/$1/home"
    mkdir -p "$dir/$s/data" "$home"
    [ -f "$home/cert.pem" ] ||
        syncthing generate --home="$home" --no-default-folder --skip-port-probing >/dev/null 2>&1
    python3 - "$home/config.xml" "$2" <<'PY'
import sys, xml.etree.ElementTree as ET
path, listen = sys.argv[1], sys.argv[2]
t = ET.parse(path); o = t.getroot().find("options")
def put(name, value):
    for e in o.findall(name): o.remove(e)
    ET.SubElement(o, name).text = value
for name, value in [("listenAddress", "tcp://127.0.0.1:" + listen), ("globalAnnounceEnabled", "false"),
                    ("localAnnounceEnabled", "false"), ("relaysEnabled", "false"), ("natEnabled", "false"),
                    ("urAccepted", "-1"), ("crashReportingEnabled", "false"), ("startBrowser", "false"),
                    ("reconnectionIntervalS", "1"), ("stunServer", ""), ("autoUpgradeIntervalH", "0")]:
    put(name, value)
t.write(path)
PY
    STNODEFAULTFOLDER=1 STNOUPGRADE=1 setsid syncthing serve --home="$home" --no-browser --no-restart \
        --gui-address="http://127.0.0.1:$3" --gui-apikey="$key" --logfile="$dir/$s/syncthing.log" \
        </dev/null >/dev/null 2>&1 &
    echo $! > "$dir/$s/pid"
    local i; for i in $(seq 100); do api "$s" GET /rest/system/ping >/dev/null 2>&1 && break; sleep 0.1; done
    api "$s" GET /rest/system/status |
        python3 -c 'import json,sys; print(json.load(sys.stdin)["myID"])' > "$dir/$s/id"
}

share() {  # share SIDE OTHER OTHER_LISTEN
    local me other; me=$(cat "$dir/$1/id"); other=$(cat "$dir/$2/id")
    api "$1" PUT "/rest/config/devices/$other" \
        "{\"deviceID\":\"$other\",\"name\":\"$2\",\"addresses\":[\"tcp://127.0.0.1:$3\"],\"autoAcceptFolders\":false}" >/dev/null
    api "$1" PUT /rest/config/folders/drovemark \
        "{\"id\":\"drovemark\",\"label\":\"drovemark\",\"path\":\"$dir/$1/data\",\"type\":\"sendreceive\",\"devices\":[{\"deviceID\":\"$me\"},{\"deviceID\":\"$other\"}],\"fsWatcherEnabled\":true,\"fsWatcherDelayS\":1,\"rescanIntervalS\":10,\"maxConflicts\":-1}" >/dev/null
}

connected() {
    api a GET /rest/system/connections |
        python3 -c 'import json,sys; sys.exit(0 if any(v["connected"] for v in json.load(sys.stdin)["connections"].values()) else 1)'
}

listing() {
    (cd "$dir/$1/data" && find . -type f -not -path './.stfolder*' -not -name '.syncthing*' \
        -not -name '*.tmp' -exec sha256sum {} + | sort -k 2)
}

same() {  # connected, both sides idle with nothing needed, and the same bytes in the same files
    connected || return 1
    local s st
    for s in a b; do
        st=$(api "$s" GET "/rest/db/status?folder=drovemark") || return 1
        python3 -c 'import json,sys; d=json.loads(sys.argv[1]); sys.exit(0 if d["state"]=="idle" and d["needTotalItems"]==0 else 1)' "$st" || return 1
    done
    [ "$(listing a)" = "$(listing b)" ]
}

case $cmd in
start)
    for tool in syncthing curl python3; do
        command -v "$tool" >/dev/null || { echo "two-devices.sh: $tool is missing" >&2; exit 1; }
    done
    mkdir -p "$dir"; dir=$(cd "$dir" && pwd)
    start_side a "$port" $((port + 2)); start_side b $((port + 1)) $((port + 3))
    share a b $((port + 1)); share b a "$port"
    ok=1; for i in $(seq 300); do connected && { ok=0; break; }; sleep 0.1; done
    [ $ok = 0 ] || { echo "two-devices.sh: the devices did not connect; see $dir/*/syncthing.log" >&2; exit 1; }
    ;;
wait)
    for i in $(seq 120); do
        api a POST "/rest/db/scan?folder=drovemark" >/dev/null 2>&1 || true
        api b POST "/rest/db/scan?folder=drovemark" >/dev/null 2>&1 || true
        sleep 0.5; same && exit 0
    done
    echo "two-devices.sh: the sides still differ after 60 s" >&2; exit 1
    ;;
cut)
    api a POST "/rest/system/pause?device=$(cat "$dir/b/id")" >/dev/null
    api b POST "/rest/system/pause?device=$(cat "$dir/a/id")" >/dev/null
    ;;
join)
    api a POST "/rest/system/resume?device=$(cat "$dir/b/id")" >/dev/null
    api b POST "/rest/system/resume?device=$(cat "$dir/a/id")" >/dev/null
    ;;
ignore)
    shift 2
    json=$(python3 -c 'import json,sys; print(json.dumps({"ignore": sys.argv[1:]}))' "$@")
    api a POST "/rest/db/ignores?folder=drovemark" "$json" >/dev/null
    api b POST "/rest/db/ignores?folder=drovemark" "$json" >/dev/null
    ;;
stop)
    for s in a b; do
        [ -f "$dir/$s/pid" ] && kill "$(cat "$dir/$s/pid")" 2>/dev/null || true
        rm -f "$dir/$s/pid"
    done
    ;;
*) sed -n '2,12p' "$0" >&2; exit 2 ;;
esac
