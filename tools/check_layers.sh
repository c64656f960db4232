#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own layer, or, outside
# framework/, a header from one of framework/'s sub-folders: those hold how its classes are built,
# and the rest of the program uses only the classes on top. The layers, lowest first: framework,
# services, morse/settings/update, play, app. Every library can see the whole repository, so the
# compiler would not stop such an include; tests/ and tools/ may use any layer and sub-folder.
# Usage: tools/check_layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A layer=([framework]=0 [services]=1 [morse]=2 [settings]=2 [update]=2 [play]=3 [app]=4)
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([a-z]+)/'
inside_framework='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]framework/[^"/>]+/'
status=0
for folder in "${!layer[@]}"; do
    [[ -d $folder ]] || continue
    while IFS=: read -r file line text; do
        [[ $text =~ $include ]] || continue
        included=${BASH_REMATCH[1]}
        if [[ $folder != framework && $text =~ $inside_framework ]]; then
            echo "$file:$line: $folder/ includes a header from inside framework/" >&2
            status=1
        fi
        if [[ -n ${layer[$included]:-} ]] && ((layer[$included] > layer[$folder])); then
            echo "$file:$line: $folder/ includes $included/, a layer above it" >&2
            status=1
        fi
    done < <(grep -rnE "$include" --include='*.cpp' --include='*.h' "$folder" || true)
done
exit "$status"
