#!/bin/bash
# The Debian package: its control fields, installing it with dpkg, starting each edition the
# way its desktop entry does on a fresh home until a window of the program shows, and removing
# it without a trace. Needs root; leaves the system as it found it, also when a step fails.
#   deb_roundtrip_test.sh BUILDDIR VERSION
set -u
build=$1
version=$2
skip() { echo "SKIP: $*"; exit 77; }
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
stop() { echo "FAIL: $*"; exit 1; }

[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v dpkg >/dev/null || skip "no dpkg on this system"
state=$(dpkg-query -W -f='${db:Status-Status}' drovemark 2>/dev/null)
case $state in
    "" | not-installed) ;;
    # Removing it at the end would take away somebody's installation.
    *) skip "the drovemark package is on this system already ($state)" ;;
esac
for tool in dpkg-shlibdeps:dpkg-dev Xvfb:xvfb xdotool:xdotool xprop:x11-utils readelf:binutils; do
    command -v "${tool%%:*}" >/dev/null ||
        stop "${tool%%:*} is missing: apt-get install ${tool#*:} (see packaging/test-packages.txt)"
done

tmp=$(mktemp -d)
installed=no
xvfb=
program=
cleanup() {
    [ -z "$program" ] || kill "$program" 2>/dev/null
    [ -z "$xvfb" ] || kill "$xvfb" 2>/dev/null
    if [ $installed = yes ]; then
        dpkg -r drovemark >"$tmp/remove.log" 2>&1 || { echo "FAIL: dpkg -r"; cat "$tmp/remove.log"; }
    fi
    rm -rf "$tmp"
}
trap cleanup EXIT
trap 'exit 1' HUP INT TERM

echo "# the package"
# Built under a strict umask: a folder made owner-only would stay so wherever it is installed.
(umask 077 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; stop "cpack"; }
grep -i "warning" "$tmp/cpack.log" && fail "cpack warned"
deb=$(ls "$tmp"/out/*.deb)
dpkg-deb -f "$deb"
dpkg-deb -c "$deb" | awk '$1 !~ /^(drwxr-xr-x|-rw-r--r--|-rwxr-xr-x)$/ || $2 != "root/root"' >"$tmp/odd"
[ -s "$tmp/odd" ] && fail "files with odd modes or owners in the package: $(cat "$tmp/odd")"
field() { dpkg-deb -f "$deb" "$1"; }
check_field() { [ "$(field "$1")" = "$2" ] || fail "$1 is '$(field "$1")', not '$2'"; }
check_field Package drovemark
check_field Version "$version-1"
check_field Architecture "$(dpkg --print-architecture)"
depends=$(field Depends | tr -d ' ')
depends_on() { tr ',|' '\n\n' <<<"$depends" | sed 's/(.*//' | grep -qx "$1"; }
for package in libqt6core6 libqt6gui6 libqt6widgets6 libqt6svg6 libsqlite3-0 libxml2 libpwquality1 \
    libpsl5 publicsuffix cracklib-runtime xdg-utils fonts-liberation2; do
    depends_on "$package" || fail "Depends lacks $package"
done

echo "# dpkg -i"
installed=yes
dpkg -i "$deb" >"$tmp/install.log" 2>&1 || { cat "$tmp/install.log"; stop "dpkg -i"; }
# Every library the installed programs load comes from a package that Depends names (this is
# where libsodium shows up once a program links it).
for binary in /usr/lib/drovemark/drovemark /usr/lib/drovemark/lite; do
    for soname in $(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'); do
        path=$(ldconfig -p | awk -v so="$soname" '$1 == so { print $NF; exit }')
        owner=$(dpkg -S "$(readlink -f "$path")" 2>/dev/null | head -n 1 | cut -d : -f 1)
        [ -n "$owner" ] || owner=$(dpkg -S "$path" 2>/dev/null | head -n 1 | cut -d : -f 1)
        depends_on "$owner" || fail "$binary loads $soname from $owner, which Depends does not name"
    done
done

echo "# starting each edition as its desktop entry does"
exec {fd}>"$tmp/display"
# -noreset: when the first program goes, the server would reset and refuse the next one for a
# moment.
Xvfb -displayfd "$fd" -noreset -nolisten tcp -screen 0 1280x1024x24 >"$tmp/xvfb.log" 2>&1 &
xvfb=$!
exec {fd}>&-
for _ in $(seq 50); do [ -s "$tmp/display" ] && break; sleep 0.1; done
[ -s "$tmp/display" ] || { cat "$tmp/xvfb.log"; stop "Xvfb did not start"; }
export DISPLAY=:$(cat "$tmp/display")
home=$tmp/home
mkdir -p "$home" "$tmp/runtime"
chmod 700 "$tmp/runtime"
data=$home/.local/share/drovemark
# A visible window of the program's own, other than the start-up picture: that one shows only
# while the files open, and may be gone by the time it is looked at.
program_window() {
    local candidate type
    for candidate in $(xdotool search --onlyvisible --pid "$1" 2>/dev/null); do
        type=$(xprop -id "$candidate" _NET_WM_WINDOW_TYPE 2>/dev/null) || continue
        case $type in *_NET_WM_WINDOW_TYPE_SPLASH*) continue ;; esac
        echo "$candidate"
        return
    done
}
for id in org.drovemark.Drovemark org.drovemark.Lite; do
    entry=/usr/share/applications/$id.desktop
    [ -f "$entry" ] || { fail "$entry is not installed"; continue; }
    exec_line=$(sed -n 's/^Exec=//p' "$entry")
    wm_class=$(sed -n 's/^StartupWMClass=//p' "$entry")
    env -i PATH=/usr/local/bin:/usr/bin:/bin HOME="$home" DISPLAY="$DISPLAY" \
        XDG_RUNTIME_DIR="$tmp/runtime" $exec_line >"$tmp/$id.log" 2>&1 &
    program=$!
    window=
    for _ in $(seq 200); do
        window=$(program_window "$program")
        [ -n "$window" ] && break
        kill -0 "$program" 2>/dev/null || break
        sleep 0.1
    done
    if [ -z "$window" ]; then
        fail "$id: no window within 20 s"
        cat "$tmp/$id.log"
    else
        # A Master Password window proves as much as the main window: the program came up in
        # its data folder.
        echo "$id: window '$(xdotool getwindowname "$window")'"
        [ "$(readlink /proc/$program/cwd)" = "$data" ] ||
            fail "$id: started in $(readlink /proc/$program/cwd), not in $data"
        # What desktops match to StartupWMClass= on X11.
        class=$(xprop -id "$window" WM_CLASS | sed -n 's/.*", "\(.*\)"$/\1/p')
        if [ "$class" != "$wm_class" ]; then
            fail "$id: the window's class is '$class', the entry says '$wm_class'"
            cat "$tmp/$id.log"
        fi
    fi
    kill "$program" 2>/dev/null
    wait "$program" 2>/dev/null
    program=
done
for file in blank.mdb pass.mdb www.mdb; do
    [ -f "$data/$file" ] || fail "$file was not copied into the data folder"
done

echo "# dpkg -r"
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print substr($NF, 2) }')
dpkg -r drovemark >"$tmp/remove.log" 2>&1 || { cat "$tmp/remove.log"; fail "dpkg -r"; }
installed=no
state=$(dpkg-query -W -f='${db:Status-Status}' drovemark 2>/dev/null)
[ "$state" = not-installed ] || [ -z "$state" ] || fail "after dpkg -r the package is '$state'"
for file in $files; do
    [ ! -e "$file" ] || fail "$file is left after dpkg -r"
done
[ -f "$data/www.mdb" ] || fail "the user's data went with the package"

[ $failures -eq 0 ] || exit 1
echo "package round trip: all good"
