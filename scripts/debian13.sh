#!/usr/bin/env bash
# Runs a command in a fresh Debian 13 root that holds a clone of this checkout's committed HEAD
# at /src; by default the test command, so that the tests pass on Debian 13 (Qt 6.8, GCC 14,
# weston 14) as they do on Debian 12:
#
#     bash scripts/debian13.sh                 # bash scripts/test.sh in Debian 13
#     bash scripts/debian13.sh bash -l         # a shell there, to try the program by hand
#
# scripts/debian-root.sh makes and keeps the root.
set -euo pipefail
exec bash "$(dirname "$0")/debian-root.sh" debian13 trixie "$@"
