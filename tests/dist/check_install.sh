#!/bin/bash
# Installs the built program into a scratch prefix as `cmake --install` does, checks what is
# put in place (the validators pass on the desktop entry and the AppStream metainfo), then runs
# the installed program as a new user would: with a fresh home, it keeps its diary in
# ~/.local/share/wendlow, writes nothing beside itself, and answers --help and --version
# without a display.
#
#   check_install.sh BUILD_DIR VERSION DESKTOP_FILE_VALIDATE APPSTREAMCLI
set -uo pipefail

build=$1 version=$2 desktop_validate=$3 appstreamcli=$4
work=$(mktemp -d "${TMPDIR:-/tmp}/wendlow-install.XXXXXX") || exit 1
pid=""
cleanup() {
    [[ -n $pid ]] && kill -KILL "$pid" 2>/dev/null && wait "$pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || {
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
}

id=org.wendlow.Wendlow
expected=(
    bin/wendlow
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    share/man/man1/wendlow.1.gz
    share/man/zh_CN/man1/wendlow.1.gz
    share/doc/wendlow/copyright
)
for size in 16 24 32 48 64 128 256; do
    expected+=("share/icons/hicolor/${size}x${size}/apps/$id.png")
done
for file in "${expected[@]}"; do
    [[ -f $prefix/$file ]] || fail "not installed: $file"
done
[[ -x $prefix/bin/wendlow ]] || fail "bin/wendlow is not executable"
unexpected=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort |
    comm -23 - <(printf '%s\n' "${expected[@]}" | sort))
[[ -z $unexpected ]] || fail "installed but not expected: $unexpected"

# Each PNG is the size its folder says.
for size in 16 24 32 48 64 128 256; do
    png=$prefix/share/icons/hicolor/${size}x${size}/apps/$id.png
    [[ -f $png ]] || continue
    read -r width height < <(od -An -tu1 -j16 -N8 "$png" |
        awk '{print $1*16777216+$2*65536+$3*256+$4, $5*16777216+$6*65536+$7*256+$8}')
    [[ $width == "$size" && $height == "$size" ]] || fail "$png is ${width}x$height"
done

"$desktop_validate" "$prefix/share/applications/$id.desktop" || fail "desktop-file-validate"
"$appstreamcli" validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "appstreamcli validate"
grep -qx "Icon=$id" "$prefix/share/applications/$id.desktop" || fail "the desktop entry's icon"
grep -qx "Exec=wendlow" "$prefix/share/applications/$id.desktop" || fail "the desktop entry's command"
grep -qF "<release version=\"$version\"" "$prefix/share/metainfo/$id.metainfo.xml" ||
    fail "the metainfo's release is not $version"
grep -qF "<project_license>GPL-3.0-or-later</project_license>" \
    "$prefix/share/metainfo/$id.metainfo.xml" || fail "the metainfo's project licence"
for page in man1/wendlow.1.gz zh_CN/man1/wendlow.1.gz; do
    gzip -t "$prefix/share/man/$page" || fail "the man page $page is not a gzip file"
    [[ $(gzip -dc "$prefix/share/man/$page" | head -n 1) == '.TH WENDLOW 1 '*" \"Wendlow $version\" "* ]] ||
        fail "the man page $page does not name version $version"
done

# A new user: empty home, no display for the answers that need none.
home=$work/home
mkdir -m 700 "$home" "$work/runtime"
run() {
    env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LANG=C "$@"
}
out=$(run QT_QPA_PLATFORM=xcb "$prefix/bin/wendlow" --version 2>&1)
[[ $? == 0 && $out == "Wendlow $version" ]] || fail "--version without a display said: $out"
out=$(run QT_QPA_PLATFORM=xcb "$prefix/bin/wendlow" --help 2>&1)
[[ $? == 0 && $out == *"--data-dir"* ]] || fail "--help without a display said: $out"

before=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
(umask 022 && exec env -i PATH="$PATH" HOME="$home" XDG_RUNTIME_DIR="$work/runtime" LANG=C \
    QT_QPA_PLATFORM=offscreen "$prefix/bin/wendlow") >"$work/run.log" 2>&1 &
pid=$!
data=$home/.local/share/wendlow
deadline=$((SECONDS + 30))
until [[ -f $data/DATEINI/Inf.ini && -f $data/开心假期/Diary.edb ]]; do
    if ! kill -0 "$pid" 2>/dev/null; then
        cat "$work/run.log" >&2
        fail "the installed program ended at start"
        break
    fi
    ((SECONDS < deadline)) || { fail "no diary in $data after 30 s"; break; }
    sleep 0.1
done
kill -KILL "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
pid=""

after=$(cd "$prefix" && find . -printf '%p %s %T@\n' | sort)
[[ $before == "$after" ]] || fail "the program wrote beside itself: $(diff <(echo "$before") <(echo "$after"))"
# In the home only the diary (caches are not the program's own).
strays=$(cd "$home" && find . -mindepth 1 | grep -vE '^\./\.local(/share(/wendlow(/.*)?)?)?$|^\./\.cache(/|$)')
[[ -z $strays ]] || fail "written into the home besides the diary: $strays"
loose=$(find "$data" \( -type d ! -perm 0700 \) -o \( -type f ! -perm 0600 \))
[[ -z $loose ]] || fail "readable by others: $loose"

if ((failures > 0)); then
    echo "check_install: $failures failures" >&2
    exit 1
fi
echo "check_install: installed into a scratch prefix; the program keeps its diary in ~/.local/share/wendlow"
