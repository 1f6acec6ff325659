#!/bin/bash
# The installed desktop entries, metainfo and templates: valid for the desktop's own tools, and
# agreeing with each other and with what is installed beside them.
#   installed_files_test.sh STAGEDIR SOURCEDIR VERSION MKDB
set -u
stage=$1/usr
source=$2
version=$3
mkdb=$4
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

need() {
    command -v "$1" >/dev/null || { echo "FAIL: $1 is missing: apt-get install $2 (see packaging/test-packages.txt)"; exit 1; }
}
need desktop-file-validate desktop-file-utils
need appstreamcli appstream

# An edition's desktop entry id and the program's own picture, one edition a line.
editions=(
    "org.drovemark.Drovemark drovemark.svg"
    "org.drovemark.Lite lite.svg"
)

value() { sed -n "s/^$1=//p" "$entry"; }

for edition in "${editions[@]}"; do
    read -r id svg <<<"$edition"
    entry=$stage/share/applications/$id.desktop
    [ -f "$entry" ] || { fail "$entry is not installed"; continue; }
    desktop-file-validate "$entry" || fail "$id.desktop does not validate"
    exec=$(value Exec)
    # Exec= names the start script on the PATH, never the program: the program started from a
    # launcher would look for its files in the home folder.
    [ -x "$stage/bin/$exec" ] || fail "$id: Exec=$exec is no installed program"
    head -c 2 "$stage/bin/$exec" | grep -q '#!' || fail "$id: Exec=$exec is not the start script"
    [ "$(value Icon)" = "$id" ] || fail "$id: Icon=$(value Icon), not the entry's id"
    cmp -s "$source/resources/$svg" "$stage/share/icons/hicolor/scalable/apps/$id.svg" ||
        fail "$id: the scalable icon is not resources/$svg"
    for key in Name GenericName Comment Keywords StartupNotify; do
        [ -n "$(value $key)" ] || fail "$id: no $key"
    done
    # One main category, so that menus show the program once.
    [ "$(value Categories)" = "Network;" ] || fail "$id: Categories=$(value Categories)"
done

metainfo=$stage/share/metainfo/org.drovemark.Drovemark.metainfo.xml
if [ -f "$metainfo" ]; then
    appstreamcli validate --no-net "$metainfo" || fail "the metainfo does not validate"
    launchable=$(sed -n 's:.*<launchable type="desktop-id">\(.*\)</launchable>.*:\1:p' "$metainfo")
    [ -f "$stage/share/applications/$launchable" ] || fail "the metainfo launches $launchable, which is not installed"
    # Software centres show the first release as the current one.
    newest=$(grep -o '<release version="[^"]*"' "$metainfo" | head -n 1 | cut -d '"' -f 2)
    [ "$newest" = "$version" ] || fail "the newest release in the metainfo is $newest, the project is $version"
    # The screenshot is one of the README's.
    for image in $(sed -n 's:.*<image>\(.*\)</image>.*:\1:p' "$metainfo"); do
        [ -f "$source/docs/screenshots/${image##*/}" ] || fail "the metainfo shows $image, which docs/screenshots lacks"
    done
    licence=$(sed -n 's:.*<project_license>\(.*\)</project_license>.*:\1:p' "$metainfo")
    [ "$licence" = MIT ] && head -n 1 "$source/LICENSE" | grep -qx "MIT License" ||
        fail "the metainfo's licence '$licence' is not the one in LICENSE"
else
    fail "$metainfo is not installed"
fi

# Every command on PATH is a start script with a manual page; the programs lie outside PATH.
for command in "$stage"/bin/*; do
    name=${command##*/}
    head -c 2 "$command" | grep -q '#!' || fail "bin/$name is not a start script"
    page=$stage/share/man/man1/$name.1.gz
    [ -f "$page" ] || { fail "bin/$name has no manual page"; continue; }
    zcat "$page" | grep -q '^\.SH NAME' || fail "the manual page of $name has no NAME"
    zcat "$page" | grep -qF -- '\-\-version' || fail "the manual page of $name lists no options"
done
[ "$(ls "$stage/bin" | tr '\n' ' ')" = "drovemark drovemark-lite " ] ||
    fail "bin holds $(ls "$stage/bin" | tr '\n' ' ')"
for program in drovemark lite; do
    [ -x "$stage/lib/drovemark/$program" ] || fail "lib/drovemark/$program is not installed"
done
doc=$stage/share/doc/drovemark
grep -q '^License: Expat' "$doc/copyright" 2>/dev/null || fail "no copyright file with the licence"
zcat "$doc/changelog.Debian.gz" 2>/dev/null | head -n 1 | grep -q "^drovemark ($version-1)" ||
    fail "changelog.Debian.gz does not begin with version $version-1"

# The templates are what mkdb makes now, not a data folder somebody has used.
fresh=$(mktemp -d)
trap 'rm -rf "$fresh"' EXIT
"$mkdb" empty "$fresh/blank.mdb" && "$mkdb" empty "$fresh/pass.mdb" && "$mkdb" starter "$fresh/www.mdb" ||
    fail "mkdb failed"
for file in blank.mdb pass.mdb www.mdb; do
    cmp -s "$fresh/$file" "$stage/share/drovemark/$file" || fail "the template $file is not a fresh one"
done

[ $failures -eq 0 ] || exit 1
echo "installed files: all good"
