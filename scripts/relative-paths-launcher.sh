#!/usr/bin/env bash
# Compiler launcher of the sanitizer build (scripts/test-sanitizers.sh): runs
# the compiler command it is given with the names of this source tree's files
# and folders (sources, include folders) written relative to the working
# folder, the build folder.  AddressSanitizer and UndefinedBehaviorSanitizer
# write the names of the files they instrument into the program as the
# compiler was given them, and no prefix map reaches those names, so from
# absolute paths the installed program would hold the source folder's path.
# Left as they are: the prefix maps, which name the folders as they are, and
# macro definitions, whose values are data the compiled code uses from
# wherever it runs (the tests' data folder).  Meant for a build folder
# inside the tree: from one outside it, the relative spelling would name the
# source folder all the same.
#
#   relative-paths-launcher.sh COMPILER ARGUMENTS...
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
physical=$(cd "$root" && pwd -P)
relative=$(realpath --relative-to="$(pwd -P)" "$physical")
folders=("$root")
[ "$physical" = "$root" ] || folders+=("$physical")
args=()
definition=false
for arg in "$@"; do
    if $definition; then
        definition=false
    else
        case $arg in
        -D | -U) definition=true ;;
        -D* | -U* | -f*-prefix-map=*) ;;
        *)
            for folder in "${folders[@]}"; do
                arg=${arg//"$folder/"/"$relative/"}
                [[ $arg != *"$folder" ]] || arg=${arg%"$folder"}$relative
            done
            ;;
        esac
    fi
    args+=("$arg")
done
exec "${args[@]}"
