#!/usr/bin/env bash
# The man pages render without a warning from man or groff, read as a whatis entry, and say what
# the programs do: every command and option that quillory-cli's help lists, and every environment
# variable the sources read.
# Usage: manpages.sh MAN-DIR QUILLORY-CLI SOURCE-DIR
set -u
man_dir=$1 cli=$2 source_dir=$3
failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A page as plain text, each paragraph on one line, so that a search never meets a line break.
plain() { groff -man -Tascii -P-cbou -rLL=5000n "$1" 2>/dev/null; }

for page in quillory.1 quillory-cli.1; do
    path=$man_dir/$page
    [[ -s $path && -s $path.gz ]] || { fail "$page or $page.gz is missing"; continue; }
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$path.gz" 2>&1 >/dev/null)
    [[ -z $warnings ]] || fail "man --warnings on $page.gz: $warnings"
    warnings=$(groff -ww -man -z "$path" 2>&1)
    [[ -z $warnings ]] || fail "groff -ww on $page: $warnings"
    name=${page%.1}
    whatis=$(lexgrog "$path.gz" 2>&1)
    [[ $whatis == *": \"$name - "* ]] || fail "lexgrog finds no whatis entry for $name: $whatis"
    plain "$path" | grep -q "^ *$name(1) .*Quillory Manual" || fail "$page has no header"
    # An option split at a line end cannot be copied from the page, at any terminal width.
    for width in $(seq 40 4 100); do
        split=$(LC_ALL=C.UTF-8 MANWIDTH=$width man -E ascii -l "$path.gz" 2>/dev/null | grep -E '[a-z]-$')
        [[ -z $split ]] || fail "$page breaks words at line ends at width $width: $split"
    done
done

cli_page=$(plain "$man_dir/quillory-cli.1")
commands=$("$cli" --help | sed -n '/^Commands:/,/^$/p' | awk 'NR > 1 && NF { print $1 }')
[[ -n $commands ]] || fail "quillory-cli --help lists no commands"
for command in $commands; do
    # The command's own section, from its heading to the next one.
    section=$(sed -n "/^   $command\$/,/^   [a-z][a-z-]*\$/p" <<<"$cli_page")
    [[ $section == *"quillory-cli $command"* ]] || fail "quillory-cli(1) has no section for $command"
    for option in $("$cli" "$command" --help | sed -n '/^Options:/,$p' | grep -oE '(^|[ ,])--?[a-z][a-z-]*'); do
        [[ $section == *"$option"* ]] || fail "quillory-cli(1) does not describe $command $option"
    done
done
synopsis=$(sed -n '/^SYNOPSIS$/,/^DESCRIPTION$/p' <<<"$cli_page")
for word in "--help" "--version" "help [COMMAND]"; do
    [[ $synopsis == *"$word"* ]] || fail "quillory-cli(1) has no synopsis with $word"
done

# Every variable read through getenv and Qt's wrappers of it.
environment=$(for page in quillory.1 quillory-cli.1; do
    plain "$man_dir/$page" | sed -n '/^ENVIRONMENT$/,/^[A-Z][A-Z ]*$/p'
done)
variables=$(grep -rhoE '(getenv|qgetenv|qEnvironmentVariable[A-Za-z]*)\("[A-Za-z_][A-Za-z0-9_]*"' \
    "$source_dir/src" | grep -oE '"[^"]+"' | tr -d '"' | sort -u)
for variable in $variables; do
    grep -qw -- "$variable" <<<"$environment" || fail "no man page's ENVIRONMENT describes $variable"
done

if ((failures)); then
    echo "$failures check(s) failed"
    exit 1
fi
echo "man pages: every check passed"
