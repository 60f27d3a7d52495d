#pragma once
// What a driver library hands the connection objects: a driver that makes connections, which make
// commands. Every failure is thrown as std::runtime_error carrying the driver's own text.
#include <memory>
#include <string>

class Comando_Dbx {
public:
    virtual ~Comando_Dbx() = default;
    virtual void Define_Tamanho_Lote(int linhas) = 0; // rows fetched per round trip
    virtual void Prepara(const std::string& texto) = 0;
    virtual void Executa() = 0;
};

class Conexao_Dbx {
public:
    virtual ~Conexao_Dbx() = default;
    virtual void Conecta(const std::string& banco, const std::string& usuario, const std::string& senha) = 0;
    virtual void Define_Tamanho_Blob(int tamanho) = 0; // kilobytes; -1 takes blobs whole
    virtual std::unique_ptr<Comando_Dbx> Cria_Comando() = 0;
};

class Driver_Dbx {
public:
    virtual ~Driver_Dbx() = default;
    virtual std::unique_ptr<Conexao_Dbx> Cria_Conexao() = 0;
};

// The entry function a driver library exports (its name is the connection's GetDriverFunc): the driver
// over the vendor library, owned by the caller, or null when that library cannot be loaded.
using Funcao_Driver_Dbx = Driver_Dbx* (*)(const char* biblioteca_cliente, const char* arquivo_erros);
