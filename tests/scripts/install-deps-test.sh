#!/usr/bin/env bash
# install-deps.sh as an ordinary user: nothing missing needs nothing; something missing names the
# packages and the one command, through sudo only where there is one. dpkg-query, id and sudo are fakes.
set -u
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

# fake bin folder: the few programs the script needs, and the fakes
setup() { # $1 = package reported missing (or ""), $2 = "sudo" to provide a sudo
    rm -rf "$work/bin" && mkdir "$work/bin"
    for tool in bash grep realpath cat env; do ln -s "$(command -v $tool)" "$work/bin/$tool"; done
    printf '#!/bin/sh\necho 1000\n' >"$work/bin/id"
    printf '#!/bin/sh\n[ "$3" = "%s" ] && exit 1\nprintf "install ok installed"\n' "$1" >"$work/bin/dpkg-query"
    [ "$2" = sudo ] && printf '#!/bin/sh\necho "$@" >"%s/sudo.args"\n' "$work" >"$work/bin/sudo"
    chmod +x "$work/bin/"*
    rm -f "$work/sudo.args"
}

check() { # $1 = case, $2 = expected status, $3 = the one line expected on stderr (or "" for none)
    PATH=$work/bin bash "$script" >"$work/out" 2>"$work/err"
    local status=$? said=yes
    [ -n "$3" ] && ! grep -qF -- "$3" "$work/err" && said=no
    [ -z "$3" ] && [ -s "$work/err" ] && said=no
    if [ "$status" -ne "$2" ] || [ $said = no ] || [ "$(wc -l <"$work/err")" -gt 1 ]; then
        echo "FAIL $1: status $status, stderr: $(cat "$work/err")"
        failures=$((failures + 1))
    fi
}

setup "" none
check "nothing missing, no sudo" 0 ""
[ -e "$work/sudo.args" ] && { echo "FAIL: sudo ran"; failures=$((failures + 1)); }

setup unrar none
check "unrar missing, no sudo" 1 "missing unrar; install them with: su -c"

setup unrar sudo
check "unrar missing, sudo" 0 "missing unrar; installing them with: sudo"
grep -qF -- "-E $(realpath "$script")" "$work/sudo.args" 2>/dev/null || { echo "FAIL: sudo not asked"; failures=$((failures + 1)); }

exit $((failures > 0))
