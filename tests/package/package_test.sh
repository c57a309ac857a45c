#!/bin/sh
# Builds the Debian package of the build and looks into it.
#   package_test.sh BUILD_DIR VERSION GUI(1|0)
set -eu
build=$1 version=$2 gui=$3
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() {
    echo "FAIL: $*"
    exit 1
}

cpack -G DEB -B "$out" --config "$build/CPackConfig.cmake" >"$out/cpack.log" 2>&1 || fail "cpack: $(cat "$out/cpack.log")"
deb=$(ls "$out"/kelvaran_"$version"_*.deb) || fail "no kelvaran_${version}_ARCH.deb"
dpkg-deb -c "$deb" | tee "$out/files"
for f in ./usr/bin/kelvaran-cli ./usr/share/man/man1/kelvaran-cli.1.gz ./usr/share/kelvaran/examples/lan.ntw \
    ./usr/share/kelvaran/examples/grading/checks.cli ./usr/share/doc/kelvaran/copyright; do
    grep -q " $f\$" "$out/files" || fail "the package lacks $f"
done
depends=$(dpkg-deb -f "$deb" Depends)
echo "Depends: $depends"
for lib in libc6 libstdc++6 libgsf-1-114 libboost-context; do
    echo "$depends" | grep -q "$lib" || fail "Depends lacks $lib"
done
if [ "$gui" = 1 ]; then
    for f in ./usr/bin/kelvaran ./usr/share/applications/sk.kelvaran.Kelvaran.desktop \
        ./usr/share/mime/packages/kelvaran.xml ./usr/share/icons/hicolor/48x48/apps/kelvaran.png; do
        grep -q " $f\$" "$out/files" || fail "the package lacks $f"
    done
    echo "$depends" | grep -q libqt6widgets6 || fail "Depends lacks libqt6widgets6"
fi
if command -v lintian >/dev/null; then
    lintian "$deb" 2>/dev/null | tee "$out/lintian"
    ! grep -q '^E:' "$out/lintian" || fail "lintian reports errors"
fi
