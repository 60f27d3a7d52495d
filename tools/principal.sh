#!/usr/bin/env bash
# The main job on the embedded default: installs what is needed, builds, makes a Paradox connection on
# a fresh folder inside the checkout (exemplo/), makes the sample package from tools/exemplo-pacote and
# applies it with runvex-lote. One sample script fails on purpose, to show an error line.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/instala-dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j2

exemplo=$PWD/exemplo
rm -rf "$exemplo"
mkdir -p "$exemplo"
build/bin/runvex-lote --cria-conexao "$exemplo/qvlbd.cfg" PARADOX "Raiz=$exemplo/sis"
build/bin/runvex-pacote monta tools/exemplo-pacote "$exemplo/ZiZedovid.sql" \
  --empresa "Quarvel" --versao "01.00.04" --data "$(date +%d/%m/%Y)"
codigo=0
build/bin/runvex-lote "$exemplo/qvlbd.cfg" "$exemplo/ZiZedovid.sql" || codigo=$?
# 1 is the expected outcome: every script ran and the one meant to fail did.
if ((codigo > 1)); then
  echo "runvex-lote não aplicou o pacote (código $codigo)." >&2
  exit "$codigo"
fi
echo "Tabelas Paradox em $exemplo/sis/dados/"
