#pragma once
// What the back-end tests share: reading a SQLite file apart from the back-end, and a package of three
// scripts whose third fails with a duplicate key.
#include "Executa_Programa.h"
#include "Pacote_Teste.h"

#include <sqlite3.h>
#include <string>
#include <vector>

// The first column of every row of the query, read-only.
inline std::vector<std::string> Consulta(const std::string& arquivo, const std::string& sql)
{
    sqlite3* banco = nullptr;
    std::vector<std::string> linhas;
    if (sqlite3_open_v2(arquivo.c_str(), &banco, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK)
        sqlite3_exec(
            banco, sql.c_str(),
            [](void* destino, int, char** valores, char**) {
                static_cast<std::vector<std::string>*>(destino)->emplace_back(valores[0] ? valores[0] : "NULL");
                return 0;
            },
            &linhas, nullptr);
    sqlite3_close(banco);
    return linhas;
}

// runvex-lote on the three scripts; the table C ends with the one row of script 2.
inline Resultado_Programa Aplica_Pacote_Repetido(const Pasta_Temporaria& pasta, const std::string& conexao)
{
    const std::string pacote = pasta / "ZiZedovid.sql";
    Grava_Pacote(pacote, {"@1Quarvel", "@201.00.04", "@301/02/2024", "#0000000001Criar tabela", "#0000000002Incluir",
                          "#0000000003Repetir", "0000000001CREATE TABLE C (K INTEGER PRIMARY KEY, N TEXT)",
                          "0000000002INSERT INTO C VALUES (1, 'um')", "0000000003INSERT INTO C VALUES (1, 'dois')"});
    return Executa_Programa({Programa("runvex-lote"), conexao, pacote, "--pausa", "0"});
}
