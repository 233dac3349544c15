# Bash completion of lorvenix-cli, installed where bash-completion loads it
# from on first use. Completes the sub-commands, each sub-command's options,
# the values of an option that takes one of a few words (--format, --bits,
# basic --top), the TI names of a disk image after IMAGE: and after "disk
# IMAGE --extract", and file names everywhere else.
# The sub-commands and options are read from the program's own --help, so they
# are always those of the lorvenix-cli that runs.

# The help text of the sub-command $2 (or of the tool when empty) of the program $1.
_lorvenix_cli_help() {
    "$1" ${2:+"$2"} --help 2>/dev/null
}

# The option names of a help text: the words that begin its option lines.
_lorvenix_cli_options() {
    sed -nE 's/^  (-[[:alnum:]],)?(--[[:alnum:]-]+).*/\1 \2/p' <<<"$1" | tr ',' ' '
}

# The sub-command names of the tool's help text: the first words of its "Subcommands:" section.
_lorvenix_cli_subcommands() {
    sed -nE '/^Subcommands:/,/^$/s/^  ([[:alnum:]-]+) .*/\1/p' <<<"$1"
}

# The TI names of the files on the disk image $2, as "$1 disk IMAGE" lists them.
_lorvenix_cli_disk_names() {
    "$1" disk "$2" 2>/dev/null | sed -n '3,$p' | sed '$d' | cut -d' ' -f1
}

_lorvenix_cli() {
    local cur prev words cword split
    _init_completion -s -n : || return
    local program=${words[0]} sub="" i
    for ((i = 1; i < cword; i++)); do
        if [[ ${words[i]} != -* ]]; then
            sub=${words[i]}
            break
        fi
    done
    local help subcommands
    help=$(_lorvenix_cli_help "$program") || return
    subcommands=$(_lorvenix_cli_subcommands "$help")
    if [[ -n $sub ]]; then
        # A word that names no sub-command has nothing to complete after it.
        grep -qxF -- "$sub" <<<"$subcommands" || return
        help=$(_lorvenix_cli_help "$program" "$sub") || return
    fi

    # The file to take out of the disk image named before.
    if [[ $sub == disk && $prev == --extract ]]; then
        for ((i = i + 1; i < cword; i++)); do
            if [[ -f ${words[i]} ]]; then
                mapfile -t COMPREPLY < <(compgen -W "$(_lorvenix_cli_disk_names "$program" "${words[i]}")" -- "$cur")
                break
            fi
        done
        return
    fi
    # The value of an option: one of the words its help lists as {a,b}, a file
    # name for a TEXT, nothing to offer for a number or another name.
    if [[ $prev == -* ]]; then
        local line
        line=$(grep -E -m1 "^  (-[[:alnum:]],)?${prev}( [^ ]|$)|^  ${prev},--" <<<"$help")
        if [[ $line =~ ^\ \ [^\ ]+\ ([^\ ].*) ]]; then
            local kind=${BASH_REMATCH[1]}
            if [[ $kind =~ ^[^\ ]*:\{([^}]*)\} ]]; then
                mapfile -t COMPREPLY < <(compgen -W "${BASH_REMATCH[1]//,/ }" -- "$cur")
            elif [[ $kind == TEXT || $kind == "TEXT "* ]]; then
                _filedir
            fi
            return
        fi
    fi
    $split && return

    if [[ $cur == -* ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$(_lorvenix_cli_options "$help")" -- "$cur")
        return
    fi
    if [[ -z $sub ]]; then
        mapfile -t COMPREPLY < <(compgen -W "$subcommands" -- "$cur")
        return
    fi
    # IMAGE:NAME, a file on a disk image: the names that "lorvenix-cli disk IMAGE" lists.
    if [[ $cur == *:* && -f ${cur%:*} ]]; then
        local image=${cur%:*}
        mapfile -t COMPREPLY < <(compgen -P "$image:" -W "$(_lorvenix_cli_disk_names "$program" "$image")" -- "${cur##*:}")
        __ltrim_colon_completions "$cur"
        return
    fi
    _filedir
}
complete -F _lorvenix_cli lorvenix-cli
