#!/usr/bin/env bash
# The test command: installs what is needed, builds the program, builds it again with AddressSanitizer
# and UndefinedBehaviorSanitizer, builds the fuzzers, and runs every test of all three through one CTest.
set -euo pipefail
cd "$(dirname "$0")/.."
raiz=$PWD

# The database servers the back-end tests talk to; already running is fine. The tests stop and start
# them again through "tools/testa.sh --servidores".
inicia_servidores() {
  if ! mariadb-admin --silent ping >/dev/null 2>&1; then
    mkdir -p /run/mysqld && chown mysql:mysql /run/mysqld
    (mysqld_safe --user=mysql >/dev/null 2>&1 &)
  fi
  local senha_fb
  senha_fb=$(sed -n 's/^ISC_PASSWORD="\{0,1\}\([^"]*\)"\{0,1\}$/\1/p' /etc/firebird/3.0/SYSDBA.password)
  if ! fbsvcmgr localhost:service_mgr -user SYSDBA -password "$senha_fb" -info_server_version >/dev/null 2>&1; then
    install -d -o firebird -g firebird -m 0770 /run/firebird3.0 /tmp/firebird
    runuser -u firebird -- /usr/sbin/fbguard -daemon -forever -pidfile /run/firebird3.0/fbguard.pid
  fi
  local espera
  for espera in $(seq 60); do
    if mariadb-admin --silent ping >/dev/null 2>&1 &&
      fbsvcmgr localhost:service_mgr -user SYSDBA -password "$senha_fb" -info_server_version >/dev/null 2>&1; then
      return 0
    fi
    sleep 1
  done
  echo "Os servidores MariaDB e Firebird não responderam em 60 segundos." >&2
  return 1
}

if [[ ${1:-} == --servidores ]]; then
  inicia_servidores
  exit
fi

tools/instala-dependencias.sh
inicia_servidores

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DRUNVEX_SANITIZE=ON -DRUNVEX_TEST_SUFFIX=_asan >/dev/null
cmake --build build-asan
CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNVEX_FUZZ=ON \
  -DRUNVEX_TEST_SUFFIX=_fuzz >/dev/null
cmake --build build-fuzz

mkdir -p build-todos
printf 'subdirs("%s/build" "%s/build-asan" "%s/build-fuzz")\n' "$raiz" "$raiz" "$raiz" >build-todos/CTestTestfile.cmake
export QT_QPA_PLATFORM=offscreen
exec ctest --test-dir build-todos --output-on-failure -j2 --timeout 600
