#!/usr/bin/env bash
# Installs, as root, the Debian packages that building and testing Runvex need; skips what is there.
set -euo pipefail
pacotes=(
  cmake ninja-build g++ clang libclang-rt-14-dev
  libgtest-dev libbenchmark-dev
  qt6-base-dev xvfb
  sqlite3 libsqlite3-dev
  unixodbc unixodbc-dev libsqliteodbc
  mariadb-server mariadb-client libmariadb3 libmariadb-dev
  firebird3.0-server firebird3.0-utils firebird-dev
)
faltam=()
for p in "${pacotes[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltam+=("$p")
done
if ((${#faltam[@]})); then
  if [[ $(id -u) -ne 0 ]]; then
    echo "Faltam pacotes (${faltam[*]}): rode este comando como root." >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  # Firebird's package asks for the SYSDBA password; unanswered, it makes one up and keeps it in
  # /etc/firebird/3.0/SYSDBA.password, which the tests read.
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${faltam[@]}" >/dev/null
fi
