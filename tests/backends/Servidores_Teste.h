#pragma once
// The real MariaDB and Firebird servers of the test command, seen from the tests: an own schema and
// user (MariaDB) or database file (Firebird) per test, a value read back, stopping and restarting.
#include "Pacote_Teste.h"
#include "Pasta_Temporaria.h"
#include "qvlbib7/Textos.h"

#include <string>
#include <vector>

// A package whose script k+1, titled "s<k+1>", is the text scripts[k].
inline void Grava_Scripts(const std::string& caminho, const std::vector<std::string>& scripts)
{
    std::vector<std::string> linhas = {"@1Empresa"};
    for (std::size_t k = 0; k < scripts.size(); ++k)
        linhas.push_back("#" + Zeros_Esquerda(std::to_string(k + 1), 10) + "s" + std::to_string(k + 1));
    for (std::size_t k = 0; k < scripts.size(); ++k)
        linhas.push_back(Zeros_Esquerda(std::to_string(k + 1), 10) + scripts[k]);
    Grava_Pacote(caminho, linhas);
}

// A schema and a user of its own, reached over TCP on 127.0.0.1; dropped at the end.
class Schema_MySql {
public:
    Schema_MySql();
    ~Schema_MySql();
    Schema_MySql(const Schema_MySql&) = delete;
    Schema_MySql& operator=(const Schema_MySql&) = delete;

    std::string Nome, Usuario, Senha;
    // The first column of the first row, as root through the socket; empty for NULL or no row.
    std::string Valor(const std::string& sql) const;
    void Executa(const std::string& sql) const;
    // The server's own count of connections made by Usuario.
    long Conexoes() const;
};

// A database file of its own on the local server, dropped at the end.
class Base_Firebird {
public:
    explicit Base_Firebird(int dialeto = 3, const std::string& charset = "NONE");
    ~Base_Firebird();
    Base_Firebird(const Base_Firebird&) = delete;
    Base_Firebird& operator=(const Base_Firebird&) = delete;

    std::string Caminho; // on the server
    // The first column of the first row as text (as SYSDBA, in a transaction of its own).
    std::string Valor(const std::string& sql) const;

private:
    Pasta_Temporaria pasta_;
};

std::string Senha_Sysdba();

// Stop a server (MariaDB shuts down, Firebird is killed) and wait until it is gone.
void Para_MySql();
void Para_Firebird();
// Starts whatever server is down, as the test command does, and waits until both answer.
void Inicia_Servidores();
