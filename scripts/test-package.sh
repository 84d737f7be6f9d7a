#!/usr/bin/env bash
# Checks the package that `make package` built: lintian, the desktop entry, the
# AppStream metadata and the manual pages; then installs it with apt-get in a clean
# Debian 12 (debootstrap --variant=minbase, cached in build/pkg-root), where
# quillora-cli scores an article and the program, started from its menu entry, opens
# its window under Xvfb with a private D-Bus session and an unlocked keyring; then
# purges it. As root (through sudo otherwise).
#   test-package.sh                  every check
#   test-package.sh --in-root ...    the clean system's part (in a mount namespace of its own)
set -euo pipefail
cd "$(dirname "$0")/.."

version=$(python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))["version"])' assets/shared-constants.json)
deb=build/package/quillora_${version}_$(dpkg --print-architecture).deb
tree=build/package/tree
results=build/package/test
cache=build/pkg-root
fail() {
  echo "test-package: $*" >&2
  exit 1
}
step() { printf 'test-package: %s (%ss)\n' "$*" "$SECONDS"; }

# --- inside a private mount namespace: the clean system ----------------------------
if [[ ${1:-} == --in-root ]]; then
  run=$2 display=$3
  mount -t proc proc "$run/proc"
  mount --rbind /sys "$run/sys"
  mount --rbind /dev "$run/dev"
  mount -t tmpfs tmpfs "$run/tmp"
  mkdir -p "$run/tmp/.X11-unix" "$cache/archives/partial"
  mount --bind /tmp/.X11-unix "$run/tmp/.X11-unix"
  # Downloaded packages are kept between runs; each run installs them anew.
  mount --bind "$cache/archives" "$run/var/cache/apt/archives"
  cp /etc/resolv.conf "$run/etc/resolv.conf"
  in_root() { chroot "$run" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }
  apt_get() { in_root env DEBIAN_FRONTEND=noninteractive apt-get -y -qq -o Dpkg::Use-Pty=0 -o Acquire::Retries=3 "$@"; }

  apt_get update
  cp "$deb" "$run/root/"
  apt_get install "/root/${deb##*/}" >"$results/install.log" 2>&1 || { tail -30 "$results/install.log"; exit 1; }
  step "installed with $(grep -c '^Setting up' "$results/install.log") packages"
  in_root dpkg-query -L quillora >"$results/files.txt"
  # The test's own tools: the session bus its keyring runs on, what starts a menu entry.
  apt_get install --no-install-recommends dbus-daemon dbus-bin libgtk-3-bin >/dev/null

  cat >"$run/root/article.md" <<'ARTICLE'
---
title: Du lịch Đà Nẵng tự túc: kinh nghiệm cho người mới
description: Kinh nghiệm du lịch Đà Nẵng tự túc, từ lịch trình, ăn uống đến chi phí.
keyword: du lịch Đà Nẵng
---
# Du lịch Đà Nẵng tự túc

Du lịch Đà Nẵng tự túc không khó nếu bạn chuẩn bị lịch trình trước.

## Lịch trình ba ngày

Ngày đầu tắm biển Mỹ Khê, ngày thứ hai lên Bà Nà, ngày cuối dạo phố cổ Hội An.
ARTICLE
  in_root quillora-cli seo /root/article.md --lang en >"$results/seo.txt" || fail "quillora-cli seo failed"
  grep -q '^/root/article.md: [0-9]*/100' "$results/seo.txt" || fail "quillora-cli seo printed no score: $(cat "$results/seo.txt")"
  step "quillora-cli seo: $(head -1 "$results/seo.txt")"

  # The program, started from its menu entry, in namespaces of its own: loopback only, and
  # processes that all end with the namespace's first one.
  mkdir -p "$run/root/harness/host/tests" "$run/root/harness/scripts"
  cp host/tests/with-keyring.sh "$run/root/harness/host/tests/"
  cp scripts/private-bus.sh "$run/root/harness/scripts/"
  rm -f "$run/root/stop"
  unshare --net --pid --mount --fork -- bash -c 'ip link set lo up && mount -t proc proc "$1/proc" && exec chroot "$@"' \
    in-root "$run" env -i PATH=/usr/bin:/bin LANG=C.UTF-8 /root/harness/host/tests/with-keyring.sh \
    env DISPLAY=":$display" GDK_BACKEND=x11 bash -c '
      gtk-launch com.quillora.desktop.desktop >/root/quillora.log 2>&1
      for ((tries = 0; tries < 3000; tries++)); do
        [[ -e /root/stop ]] && break
        sleep 0.1
      done' &
  program_run=$!
  # However this part ends, the program goes with it.
  trap 'touch "$run/root/stop"; wait "$program_run" 2>/dev/null || true' EXIT

  export DISPLAY=":$display"
  window=
  for ((tries = 0; tries < 600; tries++)); do
    window=$(xdotool search --onlyvisible --class '^com\.quillora\.desktop$' 2>/dev/null | head -1) && [[ -n $window ]] && break
    kill -0 "$program_run" 2>/dev/null || break
    sleep 0.1
  done
  [[ -n $window ]] || { cat "$run/root/quillora.log" >&2; fail "no window of class com.quillora.desktop"; }
  step "window $window open"
  # The page has painted once its dark sidebar fills the left column (the view is light before).
  height=$(xwininfo -id "$window" | sed -n 's/.*Height: //p')
  painted=0
  for ((tries = 0; tries < 120; tries++)); do
    xwd -silent -id "$window" >"$results/window.xwd"
    (($(scripts/x11-picture.py dark "$results/window.xwd" 20 200 160 400) >= 90)) && painted=1 && break
    sleep 0.5
  done
  # The editor fills in after the shell: give the picture its text, if the article has one.
  for ((tries = 0; tries < 40 && painted; tries++)); do
    (($(scripts/x11-picture.py dark "$results/window.xwd" 560 140 420 560) >= 1)) && break
    sleep 0.5
    xwd -silent -id "$window" >"$results/window.xwd"
  done
  scripts/x11-picture.py shot "$results/window.xwd" "$results/window.png"
  ((painted)) || { cat "$run/root/quillora.log" >&2; fail "the page did not paint (see $results/window.png)"; }
  step "page painted in a ${height}px high window"
  xprop -id "$window" -notype 32c _NET_WM_ICON >"$results/icon.txt"
  icon=$(scripts/x11-picture.py icon "$results/icon.txt" "$results/icon.png") || fail "the window has no icon"
  step "window icon $icon"
  # The web process runs the guard from its installed folder.
  grep -qs '/usr/lib/quillora/web-process/libquillora_loopback_guard\.so$' /proc/[0-9]*/maps ||
    fail "no web process loaded /usr/lib/quillora/web-process/libquillora_loopback_guard.so"
  touch "$run/root/stop"
  wait "$program_run" || true
  cp "$run/root/quillora.log" "$results/quillora.log"
  ! grep -q 'no loopback guard' "$results/quillora.log" || fail "the program found no loopback guard"

  apt_get purge quillora >/dev/null
  left=()
  while read -r path; do
    [[ -f $run$path || -L $run$path ]] && left+=("$path")
  done <"$results/files.txt"
  for folder in /usr/lib/quillora /usr/share/doc/quillora; do
    [[ -e $run$folder ]] && left+=("$folder")
  done
  ((${#left[@]} == 0)) || fail "purge left ${left[*]}"
  step "purged, nothing left"
  exit 0
fi

# --- the package's files ------------------------------------------------------------
[[ -f $deb ]] || fail "no $deb: make package builds it"
# The clean system is a chroot: as set-up does, through sudo when not root.
[[ $(id -u) -eq 0 ]] || exec sudo "$0" "$@"
rm -rf "$results"
mkdir -p "$results"

lintian --fail-on error,warning --pedantic --tag-display-limit 0 "$deb" 2> >(grep -v 'root privileges' >&2) ||
  fail "lintian"
desktop-file-validate "$tree/usr/share/applications/com.quillora.desktop.desktop"
appstreamcli validate --no-net --pedantic "$tree/usr/share/metainfo/com.quillora.desktop.metainfo.xml" >/dev/null ||
  fail "appstreamcli: $(appstreamcli validate --no-net --pedantic "$tree/usr/share/metainfo/com.quillora.desktop.metainfo.xml")"
newest=$(python3 -c 'import sys, xml.etree.ElementTree as t; print(t.parse(sys.argv[1]).find("releases/release").get("version"))' \
  "$tree/usr/share/metainfo/com.quillora.desktop.metainfo.xml")
[[ $newest == "$version" ]] || fail "the metadata's newest release is $newest, the program is $version"
for page in quillora quillora-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$tree/usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [[ -z $warnings ]] || fail "man $page: $warnings"
done
# Every command and option the tool's help names is in its manual page.
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -E UTF-8 -l "$tree/usr/share/man/man1/quillora-cli.1.gz" 2>/dev/null)
help=$("$tree/usr/bin/quillora-cli" --help --lang en)
for word in $(grep -o 'quillora-cli [a-z0-9-]*' <<<"$help" | cut -d' ' -f2 | sort -u) $(grep -o -- '--[a-z-]*' <<<"$help" | sort -u); do
  grep -q -- "$word" <<<"$manual" || fail "quillora-cli(1) does not document $word"
done
# Nothing the programs read names the build tree.
if grep -rlF "$PWD" "$tree/usr"; then fail "files of the package name the build tree $PWD"; fi
step "lintian, desktop entry, metadata, manual pages"

# --- a clean Debian 12 ---------------------------------------------------------------
# The mirror and suites this machine's apt uses.
sources=$(python3 - <<'PY'
import glob, re
pairs = []
for path in glob.glob("/etc/apt/sources.list.d/*.sources"):
    for stanza in open(path).read().split("\n\n"):
        fields = dict(re.findall(r"^([A-Za-z-]+):\s*(.*)$", stanza, re.M))
        if "deb" in fields.get("Types", "").split() and fields.get("Enabled", "yes") != "no":
            pairs += [(uri, suite) for uri in fields.get("URIs", "").split() for suite in fields.get("Suites", "").split()]
for path in ["/etc/apt/sources.list"] + glob.glob("/etc/apt/sources.list.d/*.list"):
    try:
        lines = open(path).read().splitlines()
    except FileNotFoundError:
        continue
    for line in lines:
        words = re.sub(r"\[[^]]*\]", "", line.split("#")[0]).split()
        if len(words) >= 3 and words[0] == "deb":
            pairs.append((words[1], words[2]))
for uri, suite in pairs:
    if suite.startswith("bookworm"):
        print(f"deb {uri} {suite} main")
PY
)
mirror=$(awk '$3 == "bookworm" { print $2; exit }' <<<"$sources")
[[ -n $mirror ]] || fail "this machine's apt sources name no bookworm mirror"
mkdir -p "$cache"
if [[ ! -f $cache/base/.complete ]]; then
  rm -rf "$cache/base" "$cache/base.partial"
  # Once more after a failed download: it resumes with what it already fetched.
  debootstrap --variant=minbase bookworm "$cache/base.partial" "$mirror" >"$cache/debootstrap.log" 2>&1 ||
    debootstrap --variant=minbase bookworm "$cache/base.partial" "$mirror" >>"$cache/debootstrap.log" 2>&1 ||
    { tail -20 "$cache/debootstrap.log"; fail "debootstrap"; }
  mv "$cache/base.partial" "$cache/base"
  touch "$cache/base/.complete"
  step "debootstrap of bookworm"
fi
rm -rf "$cache/run"
cp -a "$cache/base" "$cache/run"
printf '%s\n' "$sources" >"$cache/run/etc/apt/sources.list"
# And how it reaches it.
for key in Acquire::Check-Valid-Until Acquire::Check-Date Acquire::http::Proxy Acquire::https::Proxy; do
  apt-config dump "$key"
done >"$cache/run/etc/apt/apt.conf.d/90this-machine"

# A display for the program; its socket is all the clean system sees of it.
xvfb_pid=
trap '[[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null; wait 2>/dev/null || true' EXIT
mkfifo "$results/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp -noreset 3>"$results/display" >"$results/xvfb.log" 2>&1 &
xvfb_pid=$!
display=
read -r -t 30 display <"$results/display" || true
[[ -n $display ]] || fail "Xvfb did not start: $(cat "$results/xvfb.log")"

unshare --mount --propagation private -- "$0" --in-root "$cache/run" "$display"
rm -rf "$cache/run"
step "done"
