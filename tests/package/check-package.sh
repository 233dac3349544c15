#!/usr/bin/env bash
# Installs the built program as a user would and checks what lands where:
# "cmake --install" into a scratch prefix (the installed window started and
# stopped keeps its settings in the configuration folder, never in bin/,
# also when root runs it), then "cpack -G DEB", the package's
# control fields (its run-time dependencies found by dpkg-shlibdeps, its
# description), lintian on the package (no error), a simulated install,
# its files after "dpkg -x" into a scratch root, the menu entry
# validated, the copyright file and the changelog, the manual pages found by
# man and rendered without a warning (lorvenix-cli's with every sub-command,
# the window's with its sections and a synopsis without options), the bash
# completion where bash-completion looks, and the installed command-line tool
# run. Takes the build folder and the expected version text ("Lorvenix V3.1").
set -euo pipefail
build=$1
version=$2
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

expected="./usr/bin/lorvenix
./usr/bin/lorvenix-cli
./usr/share/applications/lorvenix.desktop
./usr/share/bash-completion/completions/lorvenix-cli
./usr/share/doc/lorvenix/README.md
./usr/share/doc/lorvenix/changelog.gz
./usr/share/doc/lorvenix/copyright
./usr/share/doc/lorvenix/docs/basic.md
./usr/share/doc/lorvenix/docs/cli.md
./usr/share/doc/lorvenix/docs/decoder.md
./usr/share/doc/lorvenix/docs/disks.md
./usr/share/doc/lorvenix/docs/layout.md
./usr/share/doc/lorvenix/docs/window-debug.png
./usr/share/doc/lorvenix/docs/window.png
./usr/share/icons/hicolor/scalable/apps/lorvenix.svg
./usr/share/man/man1/lorvenix-cli.1.gz
./usr/share/man/man1/lorvenix.1.gz"

# cmake --install of the build: the same layout under any prefix.
cmake --install "$build" --prefix "$scratch/prefix/usr" >/dev/null
got=$(cd "$scratch/prefix" && find . -type f | sort)
[ "$got" = "$expected" ] || fail "cmake --install gave:"$'\n'"$got"

# The installed window, ended by SIGTERM once it stands.
QT_QPA_PLATFORM=offscreen XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch" \
  "$scratch/prefix/usr/bin/lorvenix" >"$scratch/window.log" 2>&1 &
window=$!
for _ in $(seq 100); do [ -e "$scratch/config/lorvenix/lorvenix.ini" ] && break; sleep 0.1; done
kill -TERM "$window"
wait "$window" || true
[ -f "$scratch/config/lorvenix/lorvenix.ini" ] || fail "no settings file in the configuration folder: $(cat "$scratch/window.log")"
[ ! -e "$scratch/prefix/usr/bin/lorvenix.ini" ] || fail "the installed window wrote its settings into bin/"
rm -rf "$scratch/config"

# The Debian package: made by a packager who names themselves (a build with
# no address for error reports configured has no maintainer of its own).
if ! grep -q 'CPACK_PACKAGE_CONTACT' "$build/CPackConfig.cmake"; then
  (cd "$scratch" && env -u DEBEMAIL cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/nopkg" \
    >"$scratch/nocontact.log" 2>&1) && fail "cpack made a package with no maintainer's address"
  grep -q "set DEBEMAIL" "$scratch/nocontact.log" || fail "cpack without a maintainer: $(cat "$scratch/nocontact.log")"
fi
(cd "$scratch" && DEBEMAIL=packager@example.org DEBFULLNAME="Test Packager" \
  cpack -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/pkg" >"$scratch/cpack.log" 2>&1) ||
  { cat "$scratch/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb=$(find "$scratch/pkg" -maxdepth 1 -name 'lorvenix_*.deb')
[ -n "$deb" ] || fail "no lorvenix_*.deb in $(ls "$scratch/pkg")"
grep -q 'CPACK_PACKAGE_CONTACT' "$build/CPackConfig.cmake" ||
  [ "$(dpkg-deb -f "$deb" Maintainer)" = "Test Packager <packager@example.org>" ] ||
  fail "maintainer: $(dpkg-deb -f "$deb" Maintainer)"
[ "$(dpkg-deb -f "$deb" Package)" = lorvenix ] || fail "package name"
[ "$(dpkg-deb -f "$deb" Version)" = "${version##* V}" ] || fail "version $(dpkg-deb -f "$deb" Version)"
depends=$(dpkg-deb -f "$deb" Depends)
names=$(tr ',' '\n' <<<"$depends" | sed 's/^ *//; s/ .*//')
for lib in libc6 libstdc++6 libqt6widgets6 libqt6gui6 libqt6core6 libasound2 libsndfile1 libsoxr0; do
  grep -qxF "$lib" <<<"$names" || fail "Depends lacks $lib: $depends"
done

# The description: the summary line, then lines of at most 80 characters,
# each beginning with one blank and none with "; ".
description=$(dpkg-deb -f "$deb" Description)
[ "$(head -1 <<<"$description")" = "TI-99/4A cassette tool: tape recordings to TI files and back" ] ||
  fail "summary: $description"
tail -n +2 <<<"$description" | grep -vqE '^ [^ ;].{0,78}$' && fail "description lines:"$'\n'"$description"
[ "$(tail -n +2 <<<"$description" | wc -l)" -ge 3 ] || fail "description: $description"

# The distribution's own check of the package: no error (warnings and
# notes are shown, not failed on).
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
lintian --fail-on error --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 ||
  { cat "$scratch/lintian.log" >&2; fail "lintian reports errors"; }
grep -E '^[EWIP]: ' "$scratch/lintian.log" || true

# The package would install here: apt's simulation resolves its dependencies
# against this system, as any user. ("dpkg --dry-run -i" would not do: it needs
# root, and it passes a package whose dependencies cannot be met.)
apt-get install --simulate "$deb" >"$scratch/apt.log" 2>&1 || { cat "$scratch/apt.log" >&2; fail "apt-get install --simulate"; }
grep -q '^Inst lorvenix ' "$scratch/apt.log" && grep -q '^Conf lorvenix ' "$scratch/apt.log" ||
  { cat "$scratch/apt.log" >&2; fail "apt-get install --simulate would not install lorvenix"; }

dpkg -x "$deb" "$scratch/root"
got=$(cd "$scratch/root" && find . -type f | sort)
[ "$got" = "$expected" ] || fail "dpkg -x gave:"$'\n'"$got"
desktop-file-validate "$scratch/root/usr/share/applications/lorvenix.desktop" ||
  fail "desktop-file-validate"
grep -qx 'Icon=lorvenix' "$scratch/root/usr/share/applications/lorvenix.desktop" || fail "Icon line"
grep -qx 'Exec=lorvenix' "$scratch/root/usr/share/applications/lorvenix.desktop" || fail "Exec line"

# The copyright file names each licence it lists, in the machine-readable format.
copyright=$scratch/root/usr/share/doc/lorvenix/copyright
head -1 "$copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
  fail "copyright format line"
for licence in MIT BSD-3-clause; do
  grep -qx "License: $licence" "$copyright" || fail "copyright lacks the text of $licence"
done
# The changelog's latest entry is the package's version.
zcat "$scratch/root/usr/share/doc/lorvenix/changelog.gz" >"$scratch/changelog"
[ "$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)" = "${version##* V}" ] ||
  fail "the changelog's latest version is $(dpkg-parsechangelog -l "$scratch/changelog" -S Version)"

# The manual pages: man finds them in the package's tree and renders them
# without a warning; lorvenix-cli's holds each sub-command's usage line.
for page in lorvenix lorvenix-cli; do
  found=$(MANPATH="$scratch/root/usr/share/man" man -w "$page") || fail "man -w $page"
  [ "$found" = "$scratch/root/usr/share/man/man1/$page.1.gz" ] || fail "man -w $page gave $found"
  MANWIDTH=80 man --warnings -E UTF-8 -l "$found" >"$scratch/$page.txt" 2>"$scratch/$page.warnings" ||
    fail "man -l $found"
  [ ! -s "$scratch/$page.warnings" ] || { cat "$scratch/$page.warnings" >&2; fail "man warns about $page"; }
  grep -q "^       $page - TI-99/4A cassette tool" "$scratch/$page.txt" || fail "the NAME of $page"
  grep -q "^$page ${version##* V} " <<<"$(tail -1 "$scratch/$page.txt" | sed 's/^ *//')" ||
    fail "the version line of $page: $(tail -1 "$scratch/$page.txt")"
done
cli="$scratch/root/usr/bin/lorvenix-cli"
subcommands=$("$cli" --help | sed -nE '/^Subcommands:/,/^$/s/^  ([[:alnum:]-]+) .*/\1/p')
[ "$(wc -l <<<"$subcommands")" -ge 10 ] || fail "sub-commands: $subcommands"
for sub in $subcommands; do
  usage=$("$cli" "$sub" --help | sed -n 's/^Usage: //p')
  grep -qxF "   $sub" "$scratch/lorvenix-cli.txt" || fail "no section for $sub in the manual page"
  grep -qxF "       $usage" "$scratch/lorvenix-cli.txt" || fail "no usage line '$usage' in the manual page"
done

# The completion lies in the folder bash-completion loads completions from.
completions=$(pkg-config --variable=completionsdir bash-completion) || fail "bash-completion's folder"
[ -f "$scratch/root$completions/lorvenix-cli" ] || fail "no completion in $completions"

# The window's page: a synopsis without options, its description, its settings file.
window_page=$scratch/lorvenix.txt
for section in NAME SYNOPSIS DESCRIPTION FILES "SEE ALSO"; do
  grep -qx "$section" "$window_page" || fail "no section $section in the manual page of lorvenix"
done
[ "$(sed -n '/^SYNOPSIS$/{n;p}' "$window_page")" = "       lorvenix" ] || fail "the synopsis of lorvenix"
tr -s ' ' <"$window_page" | grep -q 'cassette tapes into TI files' || fail "the description of lorvenix"
grep -qx '       lorvenix.ini' "$window_page" || fail "the settings file in the manual page of lorvenix"

out=$("$scratch/root/usr/bin/lorvenix-cli" --version)
[ "$out" = "$version" ] || fail "installed lorvenix-cli --version says '$out'"
echo "package $(basename "$deb") holds:"$'\n'"$got"
