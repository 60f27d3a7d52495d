#!/usr/bin/env bash
# The main job on the embedded default: installs what is needed, builds, makes the sample package from
# tools/exemplo-pacote and applies it.
set -euo pipefail
cd "$(dirname "$0")/.."

tools/instala-dependencias.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build

exemplo=build/exemplo
rm -rf "$exemplo"
mkdir -p "$exemplo"
build/bin/runvex-pacote monta tools/exemplo-pacote "$exemplo/ZiZedovid.sql" \
  --empresa "Quarvel" --versao "01.00.04" --data "$(date +%d/%m/%Y)"
echo "Pacote de exemplo: $exemplo/ZiZedovid.sql"
build/bin/runvex-pacote decifra "$exemplo/ZiZedovid.sql"
echo "O back-end Paradox embutido ainda não existe: o pacote foi montado e listado, nada foi aplicado."
