#!/usr/bin/env bash
# Installs the Debian 12 packages of the given lists that are missing; a no-op when all are there.
#   scripts/setup.sh [LIST...]
# A LIST is a name in scripts/packages/ (run, test, bench, fuzz) or a file, one package a line;
# the default is run (building and running Korvel). apt-get runs with sudo when not root.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
(($#)) || set -- run
lists=()
for list in "$@"; do
  if [ -f "$here/packages/$list.txt" ]; then lists+=("$here/packages/$list.txt")
  elif [ -f "$list" ]; then lists+=("$list")
  else echo "setup: no package list '$list' (scripts/packages/: $(cd "$here/packages" && ls | sed 's/\.txt$//' | tr '\n' ' '))" >&2; exit 2
  fi
done
# One dpkg-query for all: a run that finds everything installed costs a few milliseconds.
mapfile -t wanted < <(awk '{ sub(/#.*/, "") } NF { for (i = 1; i <= NF; i++) if (!seen[$i]++) print $i }' "${lists[@]}")
declare -A installed=()
while read -r state name; do
  [ "$state" = installed ] && installed[$name]=1
done < <(dpkg-query -W -f='${db:Status-Status} ${Package}\n' "${wanted[@]}" 2>/dev/null || true)
missing=()
for p in "${wanted[@]}"; do
  [ -n "${installed[$p]:-}" ] || missing+=("$p")
done
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
  $SUDO apt-get -o DPkg::Lock::Timeout=600 update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get -o DPkg::Lock::Timeout=600 install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi
