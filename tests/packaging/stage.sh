#!/bin/sh
# Installs the build into a private folder with the layout of the package, for the tests that
# check installed files.
#   stage.sh CMAKE BUILDDIR STAGEDIR
set -eu
rm -rf "$3"
"$1" --install "$2" --prefix "$3/usr" >/dev/null
