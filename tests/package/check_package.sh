#!/usr/bin/env bash
# Checks the Debian package as an installation would see it:
#   tests/package/check_package.sh PACKAGE.deb BUILD_DIR
# unpacks it into a temporary root, checks its file list, control fields and
# versions, runs the unpacked programs (lumiroka-render's picture must equal
# the build tree's), validates the menu entry, the AppStream metainfo and the
# manual pages, and runs lintian. Says what failed and exits 1 if anything did.
set -uo pipefail
deb=$1
build=$2
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
failures=0
fail() {
  echo "package check FAILED: $*" >&2
  failures=$((failures + 1))
}
# Runs a check command; it must exit 0 and write nothing to stderr.
quiet() {
  local what=$1
  shift
  local err
  if ! err=$("$@" 2>&1 >/dev/null) || [[ -n "$err" ]]; then
    fail "$what: $err"
  fi
}

dpkg-deb -x "$deb" "$root/unpacked" || { fail "dpkg-deb -x $deb"; exit 1; }
u=$root/unpacked

# --- The file list --------------------------------------------------------------
expected=$(cat <<'EOF'
usr/bin/lumiroka
usr/bin/lumiroka-render
usr/share/applications/lumiroka.desktop
usr/share/doc/lumiroka/LICENSE
usr/share/doc/lumiroka/README.md
usr/share/doc/lumiroka/changelog.Debian.gz
usr/share/doc/lumiroka/copyright
usr/share/icons/hicolor/128x128/apps/lumiroka.png
usr/share/icons/hicolor/16x16/apps/lumiroka.png
usr/share/icons/hicolor/256x256/apps/lumiroka.png
usr/share/icons/hicolor/32x32/apps/lumiroka.png
usr/share/icons/hicolor/48x48/apps/lumiroka.png
usr/share/icons/hicolor/64x64/apps/lumiroka.png
usr/share/man/de/man1/lumiroka.1.gz
usr/share/man/man1/lumiroka-render.1.gz
usr/share/man/man1/lumiroka.1.gz
usr/share/metainfo/org.lumiroka.Lumiroka.metainfo.xml
EOF
)
actual=$(cd "$u" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[[ "$actual" == "$expected" ]] || fail "file list differs:
$(diff <(echo "$expected") <(echo "$actual"))"
for size in 16 32 48 64 128 256; do
  icon=$u/usr/share/icons/hicolor/${size}x${size}/apps/lumiroka.png
  file -b "$icon" | grep -q "^PNG image data, $size x $size," || fail "icon $size: $(file -b "$icon")"
done

# --- Control fields and versions ----------------------------------------------------
field() { dpkg-deb -f "$deb" "$1"; }
[[ $(field Section) == education ]] || fail "section is '$(field Section)'"
# The programs carry the C++ runtime in them (they start sooner); any
# library they do load is a dependency.
libs=(libsdl2 libpng16 libc6)
# (Whole outputs are read before grep: `grep -q` stops at the first match,
# and the writer's broken pipe would fail the pipeline.)
needed=$(readelf -d "$u"/usr/bin/*)
grep -q 'NEEDED.*libstdc++' <<<"$needed" && libs+=(libstdc++6)
for lib in "${libs[@]}"; do
  field Depends | grep -q "$lib" || fail "Depends lacks $lib (dpkg-shlibdeps): $(field Depends)"
done
version=$("$u/usr/bin/lumiroka" --version)
version=${version#lumiroka }
[[ $(field Version) == "$version-"* ]] || fail "package version $(field Version) is not the program's $version"
changelog_version=$(zcat "$u/usr/share/doc/lumiroka/changelog.Debian.gz" | dpkg-parsechangelog -l - -S Version)
[[ "$changelog_version" == "$(field Version)" ]] ||
  fail "the changelog's last entry is $changelog_version, the package $(field Version)"
grep -q "<release version=\"$version\"" "$u/usr/share/metainfo/org.lumiroka.Lumiroka.metainfo.xml" ||
  fail "the metainfo has no release $version"
grep -q "^License: Expat" "$u/usr/share/doc/lumiroka/copyright" &&
  grep -q "^ Permission is hereby granted, free of charge" "$u/usr/share/doc/lumiroka/copyright" ||
  fail "copyright does not carry the MIT (Expat) licence"

# --- The unpacked programs -----------------------------------------------------------
keys='2 wait 30 s wait 60 f'
"$u/usr/bin/lumiroka-render" --keys "$keys" --png "$root/unpacked.png" ||
  fail "the unpacked lumiroka-render failed"
"$build/lumiroka-render" --keys "$keys" --png "$root/built.png" || fail "the build tree's lumiroka-render failed"
cmp -s "$root/unpacked.png" "$root/built.png" ||
  fail "the unpacked lumiroka-render draws another picture than the build tree's"
help_de=$(env -u LANGUAGE LC_ALL=C.UTF-8 "$u/usr/bin/lumiroka" --help)
grep -q "^Aufruf: lumiroka" <<<"$help_de" ||
  fail "the unpacked lumiroka --help (German)"
help_en=$("$u/usr/bin/lumiroka" --lang en --help)
grep -q "^Usage: lumiroka" <<<"$help_en" || fail "the unpacked lumiroka --help (English)"

# --- Menu entry, metainfo, manual pages ------------------------------------------------
desktop-file-validate "$u/usr/share/applications/lumiroka.desktop" >"$root/desktop.txt" 2>&1 ||
  fail "desktop-file-validate: $(cat "$root/desktop.txt")"
# The nine scenes as actions of the menu entry, each a scene the program takes.
for scene in $(sed -n 's/^Exec=lumiroka --scene //p' "$u/usr/share/applications/lumiroka.desktop"); do
  "$u/usr/bin/lumiroka" --scene "$scene" --version >/dev/null 2>&1 || fail "the desktop action for scene $scene"
done
[ "$(grep -c '^\[Desktop Action Scene' "$u/usr/share/applications/lumiroka.desktop")" = 9 ] ||
  fail "the menu entry does not offer the nine scenes"
appstreamcli validate --no-net "$u/usr/share/metainfo/org.lumiroka.Lumiroka.metainfo.xml" >"$root/as.txt" 2>&1 ||
  fail "appstreamcli validate: $(cat "$root/as.txt")"
for page in man1/lumiroka man1/lumiroka-render de/man1/lumiroka; do
  gz=$u/usr/share/man/$page.1.gz
  quiet "man -l $page.1" env LC_ALL=C.UTF-8 MANWIDTH=80 man -l "$gz"
  quiet "groff -ww $page.1" sh -c 'zcat "$0" | groff -ww -man -Tutf8 -z' "$gz"
  # Every option the program's --help names is in its manual page.
  text=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$gz" 2>/dev/null)
  for option in $("$u/usr/bin/${page##*/}" --help | grep -o -- '--[a-z][a-z-]*' | sort -u); do
    grep -q -- "$option" <<<"$text" || fail "$page.1 does not name $option"
  done
done
# man finds the German page for a German locale (-L: the machine may have no
# German locale installed), the English one for C.
env -u LANGUAGE LC_ALL=C.UTF-8 MANPATH="$u/usr/share/man" MANWIDTH=80 man -L de_DE.UTF-8 lumiroka 2>/dev/null |
  grep -q "^BESCHREIBUNG" || fail "man lumiroka in a German locale does not show the German page"
env -u LANGUAGE LC_ALL=C.UTF-8 MANPATH="$u/usr/share/man" MANWIDTH=80 man lumiroka 2>/dev/null |
  grep -q "^DESCRIPTION" || fail "man lumiroka in the C locale does not show the English page"

# --- lintian ---------------------------------------------------------------------------
lintian --fail-on error "$deb" >"$root/lintian.txt" 2>&1 ||
  fail "lintian: $(grep -v 'running with root privileges' "$root/lintian.txt")"

if ((failures)); then
  echo "$failures package checks failed" >&2
  exit 1
fi
echo "package checks passed: $deb"
