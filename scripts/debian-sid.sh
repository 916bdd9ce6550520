#!/usr/bin/env bash
# Runs a command in a fresh Debian sid root that holds a clone of this checkout's committed HEAD
# at /src; by default the test command, as an early warning of what the next Qt, compiler and
# compositors change (Qt 6.11, GCC 16, weston 16 and sway 1.12 in December 2026). Sid changes
# every day for reasons of its own, so a failure here is a warning to read, not a gate of CI:
#
#     bash scripts/debian-sid.sh               # bash scripts/test.sh in Debian sid
#     bash scripts/debian-sid.sh bash -l       # a shell there, to try the program by hand
#
# scripts/debian-root.sh makes and keeps the root. Sid's Release file is valid for a week only,
# and a mirror or a machine's clock can be further behind than that: apt in the root accepts an
# expired one.
set -euo pipefail
exec bash "$(dirname "$0")/debian-root.sh" debian-sid sid \
    --aptopt='Acquire::Check-Valid-Until "false"' "$@"
