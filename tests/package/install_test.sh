#!/bin/sh
# Installs the build into a scratch DESTDIR and uses what was installed, as
# a school's lab machine would: from another folder, by the file type.
#   install_test.sh BUILD_DIR VERSION GUI(1|0)
set -eu
build=$1 version=$2 gui=$3
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

DESTDIR=$root cmake --install "$build" --prefix /usr >"$root/install.log" || fail "cmake --install: $(cat "$root/install.log")"
bin=$root/usr/bin
share=$root/usr/share
examples=$share/kelvaran/examples

[ "$("$bin/kelvaran-cli" --version)" = "kelvaran-cli $version" ] || fail "kelvaran-cli --version"

# An installed script finds its lab beside it, from any folder.
mkdir "$root/elsewhere"
cd "$root/elsewhere"
out=$("$bin/kelvaran-cli" --speed=max --script "$examples/router.cli") || fail "installed router.cli: $out"
echo "$out" | grep -q "Trasovanie ukoncene" || fail "router.cli printed no trace: $out"
[ -z "$(ls -A "$root/elsewhere")" ] || fail "the example wrote into the working folder"

# The installed grading kit gives its expected table.
cd "$examples/grading"
table=$("$bin/kelvaran-cli" --grade checks.cli lab.ntw student*.ntw 2>/dev/null) || true
[ "$table" = "$(cat expected.txt)" ] || fail "grading kit: got
$table"
cd "$root"

for page in kelvaran-cli kelvaran; do
    [ "$page" = kelvaran ] && [ "$gui" != 1 ] && continue
    file=$share/man/man1/$page.1.gz
    gzip -t "$file" || fail "$file"
    if command -v man >/dev/null; then
        warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$file" 2>&1 >/dev/null)
        [ -z "$warnings" ] || fail "$page(1): $warnings"
    fi
done
zcat "$share/man/man1/kelvaran-cli.1.gz" | grep -q '^\.BI check ' || fail "kelvaran-cli(1) lists no check command"

[ "$gui" = 1 ] || exit 0

env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/kelvaran" --version | grep -qx "kelvaran $version" ||
    fail "kelvaran --version"
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$bin/kelvaran" --help) || fail "kelvaran --help"
echo "$help" | grep -q -- "--version" || fail "kelvaran --help: $help"

desktop=$share/applications/sk.kelvaran.Kelvaran.desktop
metainfo=$share/metainfo/sk.kelvaran.Kelvaran.metainfo.xml
for f in "$desktop" "$metainfo" "$share/mime/packages/kelvaran.xml" "$share/icons/hicolor/scalable/apps/kelvaran.svg"; do
    [ -s "$f" ] || fail "missing $f"
done
for size in 16 22 24 32 48 64 128 256; do
    [ -s "$share/icons/hicolor/${size}x$size/apps/kelvaran.png" ] || fail "no ${size}x$size icon"
done
grep -qx 'Exec=kelvaran %f' "$desktop" || fail "the desktop entry does not pass the file"
if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$desktop" | grep -v '^.*: hint:' | grep . && fail "desktop-file-validate"
fi
if command -v appstreamcli >/dev/null; then
    appstreamcli validate --no-net "$metainfo" >"$root/appstream.log" 2>&1 || fail "appstreamcli: $(cat "$root/appstream.log")"
fi

# Opened by its file type: a .ntw is a Kelvaran topology, not just any
# compound file.
if command -v update-mime-database >/dev/null && command -v gio >/dev/null; then
    update-mime-database "$share/mime" >/dev/null 2>&1
    mkdir -p "$root/home"
    type=$(XDG_DATA_HOME=$root/home XDG_DATA_DIRS=$share:/usr/share gio info -a standard::content-type \
        "$examples/lan.ntw" | sed -n 's/^ *standard::content-type: //p')
    [ "$type" = application/x-kelvaran-topology ] || fail "lan.ntw is of type '$type'"
fi
echo "installed and used from $root"
