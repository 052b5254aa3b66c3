#!/usr/bin/env bash
# Tries the README's web command as a newcomer would, on a fresh Debian 12
# root: debootstrap makes one in DIR (default build/fresh-root, made anew),
# this repository's HEAD (committed work only) is cloned into it with git
# installed the README's way, then, in a chroot as root, tools/web.sh must
# serve the page and tools/web/test.sh must pass. Needs root, debootstrap and Debian's archive;
# the root shares this machine's network, so nothing else may hold the
# port (--port N, default 8030). Logs go to DIR/*.log.
#   tools/web/fresh-root-test.sh [--port N] [DIR]
set -euo pipefail
cd "$(dirname "$0")/../.."
port=8030
dir=build/fresh-root
while [ $# -gt 0 ]; do
  case $1 in
    --port) port=$2; shift 2 ;;
    *) dir=$1; shift ;;
  esac
done
[ "$(id -u)" -eq 0 ] || { echo "needs root (debootstrap, chroot, mount)" >&2; exit 1; }
command -v debootstrap >/dev/null || { echo "needs debootstrap (apt-get install debootstrap)" >&2; exit 1; }

mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
root=$dir/root
mounts=()
cleanup() {
  for ((i = ${#mounts[@]} - 1; i >= 0; --i)); do umount -R "${mounts[$i]}" 2>/dev/null || true; done
}
trap cleanup EXIT
# Never delete through a mount left by a run cut short (/dev above all).
if mountpoint -q "$root/proc" || mountpoint -q "$root/dev" || mountpoint -q "$root/sys"; then
  echo "$root still has mounts; unmount them first" >&2
  exit 1
fi
rm -rf "$root"

echo "debootstrap bookworm into $root ($dir/debootstrap.log)"
debootstrap bookworm "$root" http://deb.debian.org/debian >"$dir/debootstrap.log" 2>&1
git clone -q --bare . "$root/srv/ruk.git"
git -C "$root/srv/ruk.git" update-ref refs/heads/under-test "$(git rev-parse HEAD)"
git -C "$root/srv/ruk.git" symbolic-ref HEAD refs/heads/under-test
cp /etc/resolv.conf "$root/etc/resolv.conf"
mount -t proc proc "$root/proc" && mounts+=("$root/proc")
mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" && mounts+=("$root/dev")
mount -t sysfs sys "$root/sys" && mounts+=("$root/sys")

# A login's environment, nothing of this shell's.
in_root() {
  chroot "$root" /usr/bin/env -i HOME=/root TERM=dumb LANG=C.UTF-8 \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin ${JOBS:+JOBS=$JOBS} \
    bash -c "$1"
}

echo "git, and a clone ($dir/clone.log)"
in_root 'apt-get update && apt-get install -y git && git clone /srv/ruk.git /root/ruk' >"$dir/clone.log" 2>&1

# Port open: bash's /dev/tcp, since the root has no curl.
answers() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; }
if answers; then
  echo "127.0.0.1:$port is taken on this machine; --port N" >&2
  exit 1
fi
echo "tools/web.sh ($dir/web.log)"
start=$SECONDS
setsid bash -c "$(declare -f in_root); root=$root; in_root 'cd /root/ruk && tools/web.sh --port $port'" \
  >"$dir/web.log" 2>&1 &
server=$!
until answers; do
  if ! kill -0 "$server" 2>/dev/null; then
    echo "tools/web.sh ended without serving:" >&2
    tail -20 "$dir/web.log" >&2
    exit 1
  fi
  sleep 1
done
status=$(exec 3<>"/dev/tcp/127.0.0.1/$port" && printf 'GET /orvanis.wasm HTTP/1.0\r\n\r\n' >&3 && head -1 <&3 | tr -d '\r')
echo "the page answers on 127.0.0.1:$port after $((SECONDS - start)) s: orvanis.wasm $status"
kill -- -"$server"
wait "$server" 2>/dev/null || true
case $status in *" 200 "*) ;; *) echo "orvanis.wasm not served" >&2; exit 1 ;; esac

echo "tools/web/test.sh ($dir/test.log)"
if in_root 'cd /root/ruk && tools/web/test.sh' >"$dir/test.log" 2>&1; then
  tail -1 "$dir/test.log"
else
  echo "tools/web/test.sh failed:" >&2
  tail -20 "$dir/test.log" >&2
  exit 1
fi
