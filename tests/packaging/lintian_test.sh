#!/bin/bash
# Debian's package checker on the package as CPack makes it: no error, no warning and no
# information, beyond the tags named here with the reason they do not apply.
#   lintian_test.sh BUILDDIR BUILDTYPE
set -u
build=$1
type=$2
command -v lintian >/dev/null ||
    { echo "FAIL: lintian is missing: apt-get install lintian (see packaging/test-packages.txt)"; exit 1; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT

# initial-upload-closes-no-bugs: a first upload to Debian's own archive closes the bug that
# announced it; this package is handed out by the project itself, with no such bug.
accepted=initial-upload-closes-no-bugs
# hardening-no-fortify-functions, in a Debug build only: the C library checks its calls only
# in an optimised build, and a Debug one (the sanitizers' too) is never handed out.
[ "$type" = Debug ] && accepted+=,hardening-no-fortify-functions

# Built under a strict umask, as the round trip does: a folder made owner-only must not reach
# the package.
(umask 077 && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$tmp/out") >"$tmp/cpack.log" 2>&1 ||
    { cat "$tmp/cpack.log"; echo "FAIL: cpack"; exit 1; }
deb=$(ls "$tmp"/out/*.deb)
# Root gets a notice that it had better not run lintian; it is no finding.
lintian --fail-on error,warning,info --display-level ">=info" --suppress-tags "$accepted" "$deb" \
    2> >(grep -v "running with root privileges" >&2)
status=$?
[ $status -eq 0 ] || { echo "FAIL: lintian has findings on ${deb##*/}"; exit 1; }
echo "lintian: no finding on ${deb##*/}"
