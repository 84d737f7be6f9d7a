#!/usr/bin/env bash
# Builds build/package/quillora_<version>_<arch>.deb with dpkg-deb from a release
# build of the program and of quillora-cli (build/pkg-release), with the page
# embedded as page/dist holds it.
set -euo pipefail
cd "$(dirname "$0")/.."
# The files' modes in the package, whatever the caller's.
umask 022

release=build/pkg-release
out=build/package
tree=$out/tree
version=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' assets/shared-constants.json)
arch=$(dpkg --print-architecture)
deb=$out/quillora_${version}_${arch}.deb

# Debian's hardening and -O2: GCC 12 at -O3 warns falsely in the host, where warnings are errors.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cxxflags="$(dpkg-buildflags --get CXXFLAGS) $(dpkg-buildflags --get CPPFLAGS)"
ldflags=$(dpkg-buildflags --get LDFLAGS)
configure() {
  cmake -S "$1" -B "$2" -DCMAKE_BUILD_TYPE=None "-DCMAKE_CXX_FLAGS=$cxxflags" \
    "-DCMAKE_EXE_LINKER_FLAGS=$ldflags" "-DCMAKE_MODULE_LINKER_FLAGS=$ldflags" "${@:3}" >/dev/null
}
configure host "$release/host" -DQUILLORA_DATA_DIR=/usr/lib/quillora -DBUILD_TESTING=OFF
cmake --build "$release/host" -j"${JOBS:-$(nproc)}" >"$release/host.log" || { cat "$release/host.log"; exit 1; }
configure core "$release/cli"
cmake --build "$release/cli" -j"${JOBS:-$(nproc)}" --target quillora-cli >"$release/cli.log" ||
  { cat "$release/cli.log"; exit 1; }

rm -rf "$tree"
mkdir -p "$tree/DEBIAN"
put() {  # put MODE SOURCE DESTINATION: installs a file under the tree
  install -D -m "$1" "$2" "$tree/$3"
}
# What the host installs: the program and the files it reads under its data folder.
DESTDIR=$PWD/$tree cmake --install "$release/host" --prefix /usr >/dev/null
put 755 "$release/cli/quillora-cli" usr/bin/quillora-cli
find "$tree/usr/bin" -type f -exec strip --remove-section=.comment --remove-section=.note {} +
find "$tree/usr/lib" -name '*.so' -exec strip --remove-section=.comment --remove-section=.note --strip-unneeded {} +
find "$tree/usr/lib" -name '*.so' -exec chmod 644 {} +

put 644 packaging/com.quillora.desktop.desktop usr/share/applications/com.quillora.desktop.desktop
put 644 packaging/com.quillora.desktop.metainfo.xml usr/share/metainfo/com.quillora.desktop.metainfo.xml
put 644 packaging/com.quillora.desktop.svg usr/share/icons/hicolor/scalable/apps/com.quillora.desktop.svg
for size in 16 22 24 32 48 64 128 256 512; do
  mkdir -p "$tree/usr/share/icons/hicolor/${size}x${size}/apps"
  rsvg-convert -w "$size" -h "$size" packaging/com.quillora.desktop.svg \
    -o "$tree/usr/share/icons/hicolor/${size}x${size}/apps/com.quillora.desktop.png"
done

# The release date of the changelog and the pages: the last commit's, so rebuilds are the same.
export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git log -1 --format=%ct 2>/dev/null || date +%s)}
day=$(date -u -d "@$SOURCE_DATE_EPOCH" +%F)
mkdir -p "$tree/usr/share/man/man1" "$tree/usr/share/doc/quillora"
for page in quillora quillora-cli; do
  sed -e "s/^\(\.TH [^ ]* 1\) [0-9-]* \"Quillora [^\"]*\"/\1 $day \"Quillora $version\"/" "packaging/$page.1" |
    gzip -9n >"$tree/usr/share/man/man1/$page.1.gz"
done
{
  printf 'quillora (%s) stable; urgency=medium\n\n  * Release %s.\n\n' "$version" "$version"
  printf ' -- Quillora developers <developers@quillora.com>  %s\n' "$(date -u -R -d "@$SOURCE_DATE_EPOCH")"
} | gzip -9n >"$tree/usr/share/doc/quillora/changelog.gz"
{
  sed "s/@VERSION@/$version/" packaging/copyright.in
  python3 packaging/page-licences.py page
} >"$tree/usr/share/doc/quillora/copyright"

# Depends: the libraries the binaries link, and what they talk to that no link shows.
shlibs=$(
  cd "$tree"
  mkdir -p debian
  printf 'Source: quillora\n\nPackage: quillora\nArchitecture: any\n' >debian/control
  dpkg-shlibdeps -O $(find usr/bin usr/lib -type f -perm -u+x -o -name '*.so' | sed 's/^/-e/') 2>/dev/null |
    sed -n 's/^shlibs:Depends=//p'
  rm -rf debian
)
[[ -n $shlibs ]] || { echo "build-package: dpkg-shlibdeps found no libraries" >&2; exit 1; }
sed -e "s/@VERSION@/$version/" -e "s/@ARCH@/$arch/" -e "s/@SHLIBS@/$shlibs/" \
  -e "s/@SIZE@/$(du -sk --exclude=DEBIAN "$tree" | cut -f1)/" packaging/control.in >"$tree/DEBIAN/control"

(cd "$tree" && find usr -type f -exec md5sum {} + | sort -k2) >"$tree/DEBIAN/md5sums"
find "$tree" -type d -exec chmod 755 {} +
find "$tree" -exec touch -h -d "@$SOURCE_DATE_EPOCH" {} +
rm -f "$out"/quillora_*.deb
dpkg-deb --root-owner-group -Zxz --build "$tree" "$deb" >/dev/null
echo "$deb"
