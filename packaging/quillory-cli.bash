# bash completion for quillory-cli                                  -*- shell-script -*-
# Made at build time: the tables below come from quillory-cli's own command definitions.

@QUILLORY_CLI_TABLES@
# Documents (with the folders to reach them), any file, or nothing, for the word being typed.
_quillory_cli_complete_kind()
{
    local kind=$1 cur=$2
    case $kind in
        @document | @file)
            compopt -o filenames 2>/dev/null
            if declare -F _filedir >/dev/null; then
                if [[ $kind == @document ]]; then _filedir qly; else _filedir; fi
                return
            fi
            local -a names
            if [[ $kind == @document ]]; then
                mapfile -t names < <(compgen -f -X '!*.qly' -- "$cur"; compgen -d -- "$cur")
            else
                mapfile -t names < <(compgen -f -- "$cur")
            fi
            COMPREPLY+=("${names[@]}")
            ;;
        @word) ;;
        *)
            local -a choices
            mapfile -t choices < <(compgen -W "$kind" -- "$cur")
            COMPREPLY+=("${choices[@]}")
            ;;
    esac
}

_quillory_cli()
{
    COMPREPLY=()
    # bash splits "--format=csv" at the "=": join such words back, and find the one being typed.
    local -a words=()
    local i cword=0 joined=0
    for ((i = 0; i < ${#COMP_WORDS[@]}; i++)); do
        local w=${COMP_WORDS[i]} n=${#words[@]}
        if ((n > 0)) && [[ $w == "=" && ${words[n - 1]} == --* && ${words[n - 1]} != *=* ]]; then
            words[n - 1]+="="
            joined=1
        elif ((n > 0 && joined)) && [[ ${words[n - 1]} == *= ]]; then
            words[n - 1]+=$w
            joined=0
        else
            words+=("$w")
            joined=0
        fi
        ((i == COMP_CWORD)) && cword=$((${#words[@]} - 1))
    done
    local cur=${words[cword]}

    if ((cword == 1)); then
        if [[ $cur == -* ]]; then
            mapfile -t COMPREPLY < <(compgen -W '--help -h --version' -- "$cur")
        else
            mapfile -t COMPREPLY < <(compgen -W "${_quillory_cli_commands[*]} help" -- "$cur")
        fi
        return
    fi

    local command=${words[1]}
    if [[ $command == help ]]; then
        ((cword == 2)) && mapfile -t COMPREPLY < <(compgen -W "${_quillory_cli_commands[*]}" -- "$cur")
        return
    fi
    # ${table[key]+set} rather than [[ -v ]], whose subscript older bash versions expand twice.
    [[ -n ${_quillory_cli_options[$command]+set} ]] || return

    # Count the arguments before the word being typed; an option's value is not one of them.
    local argument=0 ended=0 takes_value=""
    for ((i = 2; i < cword; i++)); do
        local w=${words[i]}
        if [[ -n $takes_value ]]; then
            takes_value=""
        elif ((!ended)) && [[ $w == -- ]]; then
            ended=1
        elif ((!ended)) && [[ $w == -?* && $w != *=* ]]; then
            [[ -n ${_quillory_cli_values[$command:$w]+set} ]] && takes_value=$w
        elif ((!ended)) && [[ $w == -?* ]]; then
            :
        else
            argument=$((argument + 1))
        fi
    done

    if [[ -n $takes_value ]]; then
        _quillory_cli_complete_kind "${_quillory_cli_values[$command:$takes_value]}" "$cur"
        return
    fi
    if ((!ended)) && [[ $cur == --?*=* ]]; then
        local option=${cur%%=*} value=${cur#*=}
        [[ -n ${_quillory_cli_values[$command:$option]+set} ]] || return
        _quillory_cli_complete_kind "${_quillory_cli_values[$command:$option]}" "$value"
        # Without "=" among the word breaks the whole word is replaced: keep the option in front.
        if [[ $COMP_WORDBREAKS != *=* ]]; then
            COMPREPLY=("${COMPREPLY[@]/#/$option=}")
        fi
        return
    fi
    if ((!ended)) && [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "${_quillory_cli_options[$command]} --help -h" -- "$cur")
        return
    fi
    local -a kinds
    read -r -a kinds <<<"${_quillory_cli_arguments[$command]}"
    ((argument < ${#kinds[@]})) && _quillory_cli_complete_kind "${kinds[argument]}" "$cur"
}

complete -F _quillory_cli quillory-cli
