#!/usr/bin/env bash
# --version on both programs: "NAME VERSION" on standard output, nothing on standard error, status
# 0; status 1 when the output cannot be written. quillory answers before it makes its application
# object: it is asked for X11 with no display to reach, where that object would abort the program.
# Usage: version.sh QUILLORY QUILLORY-CLI VERSION
set -u
gui=$1 cli=$2 version=$3
failures=0
err=$(mktemp)
trap 'rm -f "$err"' EXIT

headless() { env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=xcb "$@"; }

# expect DESCRIPTION STATUS OUTPUT COMMAND...
expect() {
    local description=$1 status=$2 output=$3
    shift 3
    local got
    got=$("$@" 2>"$err")
    local code=$?
    if [[ $code != "$status" || $got != "$output" ]] || { [[ $status == 0 ]] && [[ -s $err ]]; }; then
        echo "FAIL: $description: status $code (expected $status), output '$got' (expected '$output')"
        sed 's/^/  stderr: /' "$err"
        failures=$((failures + 1))
    fi
}

expect "quillory --version" 0 "quillory $version" headless "$gui" --version
expect "quillory -VERSION" 0 "quillory $version" headless "$gui" -VERSION
expect "quillory --version beside a file" 0 "quillory $version" headless "$gui" none.qly --version
expect "quillory-cli --version" 0 "quillory-cli $version" "$cli" --version
expect "quillory --version to a full disk" 1 "" headless bash -c '"$0" --version >/dev/full' "$gui"
expect "quillory-cli --version to a full disk" 1 "" bash -c '"$0" --version >/dev/full' "$cli"

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "--version: every check passed"
