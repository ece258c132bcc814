#!/usr/bin/env bash
# quillory-cli's bash completion, as bash calls it: COMP_WORDS split the way bash splits a line
# (at "=" too), COMP_CWORD on the word being typed, COMPREPLY read back. Each case runs twice: on
# its own, and with bash-completion loaded (whose _filedir it then uses for files).
# Usage: completion.sh COMPLETION QUILLORY-CLI [BASH-COMPLETION]
set -u
completion=$(realpath "$1") cli=$(realpath "$2") bash_completion=${3:-/usr/share/bash-completion/bash_completion}
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# The replies for a line whose last word is being typed, sorted, one line.
replies() {
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    _quillory_cli || true
    printf '%s\n' "${COMPREPLY[@]}" | LC_ALL=C sort | paste -sd' '
}

# expect EXPECTED WORD... : the words of the line, the last one (maybe empty) being typed.
expect() {
    local expected=$1
    shift
    local got
    got=$(replies "$@")
    [[ $got == "$expected" ]] || fail "$mode: [$*]: got '$got', expected '$expected'"
}

# The commands and options that quillory-cli's own help lists.
commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }' | paste -sd' ')
[[ -n $commands ]] || fail "quillory-cli --help lists no commands"
options_of() {
    "$cli" "$1" --help | sed -n '/^Options:/,$p' | grep -oE '^ +(-[a-z], )?--[a-z-]+' |
        grep -oE -- '--?[a-z-]+' | LC_ALL=C sort | paste -sd' '
}

run_cases() {
    expect "$(tr ' ' '\n' <<<"$commands help" | LC_ALL=C sort | paste -sd' ')" quillory-cli ''
    expect "--help --version" quillory-cli --
    expect "export" quillory-cli exp
    expect "$(tr ' ' '\n' <<<"$commands" | LC_ALL=C sort | paste -sd' ')" quillory-cli help ''
    expect "" quillory-cli help ls ''
    local command
    for command in $commands; do
        expect "$(options_of "$command")" quillory-cli "$command" -
    done
    expect "--show-password" quillory-cli show a.qly --sh
    # Option values: choices, in both spellings, and a file after -o.
    expect "data folders records" quillory-cli find a.qly text --scope ''
    expect "folders" quillory-cli find --scope f
    expect "csv json keepass-xml" quillory-cli export a.qly --format =
    expect "json" quillory-cli export a.qly --format = j
    expect "keepassxc-csv" quillory-cli import --from = k
    expect "a.qly b.txt my doc.qly sub" quillory-cli export a.qly -o ''
    # Arguments: documents (and folders to find them in), any file, or nothing to offer.
    expect "a.qly my doc.qly sub" quillory-cli ls ''
    expect "sub/c.qly" quillory-cli ls sub/
    expect "a.qly my doc.qly sub" quillory-cli find --exact ''
    expect "" quillory-cli find a.qly ''
    expect "" quillory-cli show a.qly --json Web ''
    expect "a.qly b.txt my doc.qly sub" quillory-cli import --from csv new.qly ''
    expect "" quillory-cli info a.qly ''
    expect "a.qly my doc.qly sub" quillory-cli merge a.qly ''
    expect "a.qly b.txt my doc.qly sub" quillory-cli merge a.qly b.qly -o ''
    expect "" quillory-cli merge a.qly b.qly ''
    # After "--" a word with a dash is an argument.
    expect "" quillory-cli ls -- --
    expect "" quillory-cli nosuchcommand ''
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
mkdir sub && touch a.qly b.txt "my doc.qly" sub/c.qly

mode=plain
# shellcheck source=/dev/null
source "$completion" || fail "sourcing $completion failed"
run_cases
if [[ -r $bash_completion ]]; then
    mode=bash-completion
    # shellcheck source=/dev/null
    source "$bash_completion"
    # shellcheck source=/dev/null
    source "$completion"
    run_cases
else
    fail "$bash_completion is missing: install bash-completion"
fi

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "completion: every check passed"
