#!/bin/bash
# Makes the Debian package from the build as `cpack -G DEB` does and inspects it: the files a
# desktop needs are in it under /usr, the program is stripped, and Depends holds both the
# libraries the program links (computed by dpkg-shlibdeps) and what it loads at run time, and
# it carries Debian's machine-readable copyright file.
#
#   check_package.sh BUILD_DIR VERSION
set -uo pipefail

build=$1 version=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/wendlow-package.XXXXXX") || exit 1
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

(cd "$build" && cpack -G DEB -B "$work" --config CPackConfig.cmake) >"$work/cpack.log" 2>&1 || {
    cat "$work/cpack.log" >&2
    echo "FAIL: cpack -G DEB" >&2
    exit 1
}
debs=("$work"/wendlow_*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || { echo "FAIL: no single wendlow_*.deb" >&2; exit 1; }
deb=${debs[0]}
[[ $(basename "$deb") == wendlow_"$version"_"$(dpkg --print-architecture)".deb ]] ||
    fail "package file name: $(basename "$deb")"

[[ $(dpkg-deb -f "$deb" Package) == wendlow ]] || fail "Package field"
[[ $(dpkg-deb -f "$deb" Version) == "$version" ]] || fail "Version field"
[[ -n $(dpkg-deb -f "$deb" Maintainer) ]] || fail "no Maintainer"
[[ -n $(dpkg-deb -f "$deb" Description) ]] || fail "no Description"

depends=$(dpkg-deb -f "$deb" Depends)
# The package names alone, one a line.
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/[ (].*//')
# Computed from the binary: every library the program links is among them.
for package in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 \
    libsqlite3-0 liblunar-date-3.0-1; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done
# Loaded, not linked: the platform plugins, Qt's Chinese texts, a font with Chinese characters,
# and the libraries opened on first use for mail and the version check (libcurl) and music.
for package in qt6-qpa-plugins qt6-translations-l10n fonts-wqy-microhei \
    libcurl4 libmpg123-0 libsdl2-2.0-0; do
    grep -qxF "$package" <<<"$names" || fail "Depends lacks $package: $depends"
done

# Recommended: the mail password goes to the desktop's keyring only through libsecret.
recommends=$(dpkg-deb -f "$deb" Recommends)
grep -qw "libsecret-1-0" <<<"$recommends" || fail "Recommends lacks libsecret-1-0: $recommends"
# ...and an input method's Qt 6 front end, without which no Chinese can be typed.
grep -qF "fcitx5-frontend-qt6 | ibus" <<<"$recommends" ||
    fail "Recommends lacks an input method front end: $recommends"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$work/contents"
id=org.wendlow.Wendlow
for file in /usr/bin/wendlow /usr/share/applications/$id.desktop \
    /usr/share/metainfo/$id.metainfo.xml /usr/share/icons/hicolor/scalable/apps/$id.svg \
    /usr/share/icons/hicolor/16x16/apps/$id.png /usr/share/icons/hicolor/256x256/apps/$id.png \
    /usr/share/man/man1/wendlow.1.gz /usr/share/man/zh_CN/man1/wendlow.1.gz \
    /usr/share/doc/wendlow/copyright; do
    grep -qxF "$file" "$work/contents" || fail "not in the package: $file"
done
outside=$(grep -vE '^/$|^/usr(/|$)' "$work/contents")
[[ -z $outside ]] || fail "files outside /usr: $outside"

dpkg-deb -x "$deb" "$work/root"
[[ $(stat -c %a "$work/root/usr/bin/wendlow") == 755 ]] || fail "/usr/bin/wendlow is not 0755"
copyright=$work/root/usr/share/doc/wendlow/copyright
if [[ -f $copyright ]]; then
    [[ $(stat -c %a "$copyright") == 644 ]] || fail "the copyright file is not 0644"
    [[ $(head -n 1 "$copyright") == "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ]] ||
        fail "the copyright file is not in the machine-readable format"
    grep -qx "Upstream-Name: Wendlow" "$copyright" || fail "the copyright file's Upstream-Name"
    # The Files paragraph names the licence, and a stand-alone paragraph gives its text.
    [[ $(grep -cx "License: GPL-3.0-or-later" "$copyright") == 2 ]] ||
        fail "the copyright file's licence paragraphs"
fi
if readelf -S "$work/root/usr/bin/wendlow" | grep -q '\.debug_info'; then
    fail "/usr/bin/wendlow is not stripped"
fi
if readelf -d "$work/root/usr/bin/wendlow" | grep -qE 'RPATH|RUNPATH'; then
    fail "/usr/bin/wendlow carries a run path into the build"
fi
# Opened when first used, so that a start maps none of them (nor what they bring with them).
linked=$(readelf -d "$work/root/usr/bin/wendlow" | grep -E 'NEEDED.*(libcurl|libSDL2|libmpg123|libsecret)')
[[ -z $linked ]] || fail "/usr/bin/wendlow links what it should open on first use: $linked"

if ((failures > 0)); then
    echo "check_package: $failures failures" >&2
    exit 1
fi
echo "check_package: $(basename "$deb"), Depends: $depends"
