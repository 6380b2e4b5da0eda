#!/bin/bash
# Fails when a C++ source of the project differs from what .clang-format makes of it, and names
# the files. Run from anywhere: check-format.sh [clang-format]
set -euo pipefail
cd "$(dirname "$(readlink -f "$0")")/.."
formatter=${1:-clang-format}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard -- '*.cpp' '*.h')
else
    mapfile -t files < <(find app platform data windows tests bench -name '*.cpp' -o -name '*.h')
fi

drifted=()
for file in "${files[@]}"; do
    [[ -f $file ]] || continue
    if ! "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1; then
        drifted+=("$file")
    fi
done

if ((${#drifted[@]} > 0)); then
    echo "check-format: these files differ from .clang-format (fix with: $formatter -i FILE):" >&2
    printf '  %s\n' "${drifted[@]}" >&2
    exit 1
fi
echo "check-format: ${#files[@]} files follow .clang-format"
