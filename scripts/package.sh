#!/usr/bin/env bash
# Builds the Debian package in build-package/: a Release build with Debian's hardening flags,
# stripped, its dependencies worked out by dpkg-shlibdeps. Prints the .deb's path on its last
# line; install it with `sudo apt install ./build-package/quorvanel-flyer_*.deb`.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh

# Every hardening option, bindnow included, as Debian's own packages are built.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
cmake -S . -B build-package -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
    -DCMAKE_CXX_FLAGS="$(dpkg-buildflags --get CPPFLAGS) $(dpkg-buildflags --get CXXFLAGS)" \
    -DCMAKE_EXE_LINKER_FLAGS="$(dpkg-buildflags --get LDFLAGS)" >/dev/null
cmake --build build-package -j "$(nproc)" --target quorvanel-flyer >/dev/null
cpack --config build-package/CPackConfig.cmake -B build-package |
    tee /dev/stderr | sed -n 's/^CPack: - package: \(.*\) generated\.$/\1/p'
