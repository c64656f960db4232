#!/usr/bin/env bash
# Fails when a source file includes a header from a folder above its own layer. The layers, lowest
# first: framework, services, morse/settings/update, play, app. Every library can see the whole
# repository, so the compiler would not stop an upward include; tests/ and tools/ may use any layer.
# Usage: tools/check_layers.sh
set -euo pipefail
cd "$(dirname "$0")/.."

declare -A layer=([framework]=0 [services]=1 [morse]=2 [settings]=2 [update]=2 [play]=3 [app]=4)
include='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([a-z]+)/'
status=0
for folder in "${!layer[@]}"; do
    [[ -d $folder ]] || continue
    while IFS=: read -r file line text; do
        [[ $text =~ $include ]] || continue
        included=${BASH_REMATCH[1]}
        if [[ -n ${layer[$included]:-} ]] && ((layer[$included] > layer[$folder])); then
            echo "$file:$line: $folder/ includes $included/, a layer above it" >&2
            status=1
        fi
    done < <(grep -rnE "$include" --include='*.cpp' --include='*.h' "$folder" || true)
done
exit "$status"
