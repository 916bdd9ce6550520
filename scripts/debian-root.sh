#!/usr/bin/env bash
# Runs a command in a fresh Debian root that holds a clone of this checkout's committed HEAD at
# /src; by default the test command:
#
#     bash scripts/debian-root.sh NAME SUITE [MMDEBSTRAP_OPTION...] [COMMAND...]
#
# NAME names the root's files, SUITE is the release mmdebstrap makes it from, and the options
# (each starting with --) go to mmdebstrap; scripts/debian13.sh and scripts/debian-sid.sh say
# which. Needs root (it asks sudo otherwise). The bare root is made once with mmdebstrap and
# kept as a tarball in $FLYER_ROOT_CACHE (/var/cache/quorvanel-flyer); each run unpacks a new
# copy and removes it afterwards, so nothing one run installs reaches the next. Only the
# packages apt downloads are kept there between runs, so that they need not be downloaded again.
set -euo pipefail

if [ "$(id -u)" -ne 0 ]; then
    exec sudo --preserve-env=CI,FLYER_ROOT_CACHE bash "$0" "$@"
fi
cd "$(dirname "$0")/.."
name=$1 suite=$2
shift 2
options=()
while [ $# -gt 0 ] && [[ $1 == --* ]]; do
    options+=("$1")
    shift
done
[ $# -gt 0 ] || set -- bash scripts/test.sh

cache=${FLYER_ROOT_CACHE:-/var/cache/quorvanel-flyer}
bare=$cache/$name-minbase.tar
if [ ! -s "$bare" ]; then
    bash scripts/install-deps.sh mmdebstrap
    mkdir -p "$cache"
    echo "Making the bare $suite root in $bare"
    # The name it is made under ends in .part, from which mmdebstrap would infer a directory.
    mmdebstrap --quiet --format=tar --variant=minbase --include=git,ca-certificates \
        "${options[@]}" "$suite" "$bare.part"
    mv "$bare.part" "$bare"
fi

downloads=$cache/$name-apt-archives
mkdir -p "$downloads/partial"
root=$(mktemp -d "/var/tmp/quorvanel-flyer-$name.XXXXXX")
trap 'rm -rf --one-file-system "$root"' EXIT
tar -xf "$bare" -C "$root"
cp /etc/resolv.conf "$root/etc/resolv.conf"
git clone --quiet "$PWD" "$root/src"

# The mounts live in a mount namespace of their own: they vanish with it, however the command
# ends, and never reach the machine's own /dev/shm.
unshare --mount --propagation private bash -euo pipefail -c '
    root=$1 downloads=$2; shift 2
    mount --bind /proc "$root/proc"
    mount --bind /sys "$root/sys"
    mount --bind /dev "$root/dev"
    mount --bind /dev/pts "$root/dev/pts"
    mount -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"
    mount --bind "$downloads" "$root/var/cache/apt/archives"
    exec chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" CI="${CI:-}" LANG=C.UTF-8 \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
        bash -c "cd /src && exec \"\$@\"" bash "$@"
' bash "$root" "$downloads" "$@"
