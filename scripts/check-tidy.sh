#!/bin/bash
# Runs clang-tidy, as .clang-tidy configures it, over every C++ source of the project that the
# build compiles (taken from its compile_commands.json; moc, rcc and other generated files are
# left out), several at a time, and fails naming the files with findings.
#
#   check-tidy.sh <build dir> [clang-tidy [clang++ [jobs]]]
#
# A file that passed is remembered in <build dir>/clang-tidy-passed under a hash of everything
# its result depends on: the text the compiler reads for it (headers and comments included, so
# a NOLINT counts), its compile command, the configuration clang-tidy applies to it and
# clang-tidy's version. It is checked again only when one of those changed, which turns a run
# of minutes into seconds. Delete that folder to check everything again.
set -euo pipefail
root=$(cd "$(dirname "$(readlink -f "$0")")/.." && pwd)
build=$(cd "${1:?usage: check-tidy.sh <build dir> [clang-tidy [clang++ [jobs]]]}" && pwd)
tidy=${2:-clang-tidy}
clangxx=${3:-clang++}
jobs=${4:-$(nproc)}
passed="$build/clang-tidy-passed"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$passed"
touch "$work/start"

if [[ ! -f $build/compile_commands.json ]]; then
    echo "check-tidy: no $build/compile_commands.json; configure the build first" >&2
    exit 1
fi

# One task per project source: N.file names it, N.args holds its compile command (NUL-separated,
# with the object and dependency outputs left out) for the preprocessor that makes the hash.
python3 - "$root" "$build" "$work" <<'EOF'
import json, os, shlex, sys

root, build, work = sys.argv[1:4]
with open(os.path.join(build, "compile_commands.json")) as db:
    entries = json.load(db)
seen = set()
for entry in entries:
    file = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
    if (not file.startswith(root + "/") or file.startswith(build + "/") or "_autogen/" in file
            or file in seen):
        continue
    seen.add(file)
    args = entry.get("arguments") or shlex.split(entry["command"])
    kept, skip = [], False
    for arg in args[1:]:
        if skip:
            skip = False
        elif arg in ("-o", "-MF", "-MT", "-MQ"):
            skip = True
        elif arg not in ("-c", "-MD", "-MMD"):
            kept.append(arg)
    n = len(seen)
    with open(os.path.join(work, f"{n}.file"), "w") as out:
        out.write(file)
    with open(os.path.join(work, f"{n}.args"), "w") as out:
        out.write("\0".join([entry["directory"]] + kept) + "\0")
EOF

# check_one N: checks task N unless it passed before as it is now; leaves N.ok or N.failed.
check_one() {
    local n=$1 file key
    local -a args
    file=$(<"$work/$n.file")
    mapfile -d '' args <"$work/$n.args"
    if key=$({
        "$tidy" --version
        "$tidy" -p "$build" --dump-config "$file"
        printf '%s\n' "${args[@]}"
        (cd "${args[0]}" && "$clangxx" "${args[@]:1}" -E -C -o -)
    } 2>/dev/null | sha256sum); then
        key=${key%% *}
    else
        key="" # the preprocessor failed: check it, but remember nothing
    fi
    if [[ -n $key && -f $passed/$key ]]; then
        touch "$passed/$key" "$work/$n.remembered" "$work/$n.ok"
    elif "$tidy" -p "$build" --quiet "$file" >"$work/$n.log" 2>&1; then
        [[ -z $key ]] || touch "$passed/$key"
        touch "$work/$n.ok"
    else
        touch "$work/$n.failed"
    fi
}
export -f check_one
export work build passed tidy clangxx

# shellcheck disable=SC2016  # $1 is the inner shell's
find "$work" -name '*.file' -printf '%f\n' | sed 's/\.file$//' | sort -n |
    xargs -P "$jobs" -I{} bash -c 'set -o pipefail; check_one "$1"' _ {}

# What no source of this run used any more is forgotten.
find "$passed" -type f ! -newer "$work/start" -delete

total=$(find "$work" -name '*.file' | wc -l)
remembered=$(find "$work" -name '*.remembered' | wc -l)
mapfile -t failed < <(find "$work" -name '*.failed' -printf '%f\n' | sed 's/\.failed$//' | sort -n)
if ((total == 0)); then
    echo "check-tidy: no project source in $build/compile_commands.json" >&2
    exit 1
fi
if ((${#failed[@]} > 0)); then
    # Only the findings: clang's count of the warnings it filtered away says nothing.
    for n in "${failed[@]}"; do
        grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$' "$work/$n.log" || true
    done
    echo "check-tidy: findings in ${#failed[@]} of $total files:" >&2
    for n in "${failed[@]}"; do
        echo "  $(<"$work/$n.file")" >&2
    done
    exit 1
fi
echo "check-tidy: $total files pass clang-tidy ($remembered unchanged since they last passed)"
