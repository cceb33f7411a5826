#!/usr/bin/env bash
# tools/install_packages.sh PACKAGE...: installs those of the Debian packages
# that are missing, as root or through sudo; does nothing when all are there.
set -euo pipefail
missing=()
for p in "$@"; do
    [[ $(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null) == installed ]] || missing+=("$p")
done
((${#missing[@]})) || exit 0
sudo=()
if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
        echo "missing packages: ${missing[*]} (install them as root, or install sudo)" >&2
        exit 2
    fi
    sudo=(sudo)
fi
echo "installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}"
