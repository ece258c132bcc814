#!/usr/bin/env bash
# Builds the Debian package, checks it with lintian and for cache files, installs it with apt-get,
# runs both programs' --version from /usr/bin, and removes it again. Like bootstrap.sh, it needs
# root or sudo for the install.
# Usage: scripts/package.sh [BUILD-DIR]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}

make --no-print-directory package BUILD="$build"
debs=("$build"/quillory_*.deb)
[[ ${#debs[@]} -eq 1 && -f ${debs[0]} ]] || { echo "package: expected one quillory_*.deb in $build" >&2; exit 1; }
deb=${debs[0]}
echo "package: $deb"

# Errors fail; warnings are shown.
lintian --fail-on error "$deb"

# The package's triggers rebuild the desktop, MIME and icon caches: none may be inside.
caches=$(dpkg-deb -c "$deb" | awk '{ print $NF }' | grep -v '/$' | grep -E '\.cache$|/share/mime/' |
    grep -v '/share/mime/packages/' || true)
if [[ -n $caches ]]; then
    echo "package: cache files inside: $caches" >&2
    exit 1
fi

if [[ $(id -u) -eq 0 ]]; then sudo=(); else sudo=(sudo -n); fi
export DEBIAN_FRONTEND=noninteractive
remove() { "${sudo[@]}" apt-get purge -y quillory >/dev/null || true; }
trap remove EXIT
(cd "$(dirname "$deb")" && "${sudo[@]}" apt-get install -y --reinstall "./$(basename "$deb")")

version=$(dpkg-deb -f "$deb" Version)
version=${version%-*}
status=0
for program in quillory-cli quillory; do
    # No display: quillory answers --version before it makes any window.
    got=$(env -u DISPLAY -u WAYLAND_DISPLAY "/usr/bin/$program" --version) || status=1
    if [[ $got != "$program $version" ]]; then
        echo "package: /usr/bin/$program --version printed '$got', not '$program $version'" >&2
        status=1
    fi
done
remove
trap - EXIT
if dpkg-query -W -f='${Status}' quillory 2>/dev/null | grep -q "ok installed"; then
    echo "package: quillory is still installed after the purge" >&2
    status=1
fi
[[ $status -eq 0 ]] && echo "package: built, lintian clean of errors, installed, both programs ran, removed"
exit $status
