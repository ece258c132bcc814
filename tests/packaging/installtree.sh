#!/usr/bin/env bash
# What `cmake --install` puts down, installed into a temporary prefix: valid AppStream metainfo and
# desktop file named after the desktop id, the metainfo's newest release the project's version,
# man pages where man finds them, the completion where bash-completion finds it, and no desktop
# cache files (those are the business of the system's triggers).
# Usage: installtree.sh BUILD-DIR DESKTOP-ID VERSION
set -u
build=$1 id=$2 version=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
prefix=$stage/usr
if ! cmake --install "$build" --prefix "$prefix" >"$stage/install.log" 2>&1; then
    cat "$stage/install.log"
    echo "FAIL: cmake --install"
    exit 1
fi
share=$prefix/share

for program in quillory quillory-cli; do
    [[ -x $prefix/bin/$program ]] || fail "bin/$program is not installed"
done

caches=$(cd "$stage" && find . -name '*.cache' -o -path '*/share/mime/*' ! -path '*/share/mime/packages*' |
    LC_ALL=C sort)
[[ -z $caches ]] || fail "cache files installed: $caches"

desktop=$share/applications/$id.desktop
metainfo=$share/metainfo/$id.metainfo.xml
[[ -f $desktop ]] || fail "no desktop file named $id.desktop"
[[ -f $metainfo ]] || fail "no metainfo named $id.metainfo.xml"
others=$(find "$share/applications" "$share/metainfo" -type f ! -name "$id.*")
[[ -z $others ]] || fail "files not named after the desktop id: $others"
if [[ -f $desktop ]]; then
    desktop-file-validate "$desktop" || fail "desktop-file-validate $id.desktop"
    exec_program=$(sed -n 's/^Exec=\([^ ]*\).*/\1/p' "$desktop")
    [[ -x $prefix/bin/$exec_program ]] || fail "the desktop file starts '$exec_program', which is not installed"
fi
if [[ -f $metainfo ]]; then
    appstreamcli validate --no-net "$metainfo" || fail "appstreamcli validate $id.metainfo.xml"
    appstreamcli validate-tree --no-net "$stage" || fail "appstreamcli validate-tree"
    [[ $(sed -n 's|.*<id>\(.*\)</id>.*|\1|p' "$metainfo") == "$id" ]] || fail "the metainfo's id is not $id"
    newest=$(grep -m1 -o '<release version="[^"]*"' "$metainfo" | sed 's/.*="//; s/"$//')
    [[ $newest == "$version" ]] || fail "the newest release in the metainfo is '$newest', the version $version"
fi

for page in quillory quillory-cli; do
    found=$(MANPATH=$share/man man -w "$page" 2>&1)
    [[ $found == "$share/man/man1/$page.1.gz" ]] || fail "man -w $page: $found"
done

# bash-completion loads the file on first use, from XDG_DATA_DIRS, inside one of its functions.
loaded=$(XDG_DATA_DIRS=$share bash -c '
    source /usr/share/bash-completion/bash_completion || exit 1
    __load_completion quillory-cli || { echo "not loaded"; exit 1; }
    complete -p quillory-cli
    COMP_WORDS=(quillory-cli find a.qly --scope f) COMP_CWORD=4
    _quillory_cli
    echo "${COMPREPLY[*]}"' 2>&1)
[[ $loaded == *"-F _quillory_cli quillory-cli"*$'\n'"folders" ]] ||
    fail "bash-completion does not load the installed completion: $loaded"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "installed tree: every check passed"
