/*
 * Loads the MySQL client library with dlopen and keeps one address for each name of
 * Entradas_MySql, in the same order, for Entrada_MySql to hand out. Status_MySql records the
 * outcome of each load, and Descarrega_MySql resets the addresses and the status together.
 */
#include "backends/qmysql.h"

#include <cstdlib>
#include <dlfcn.h>
#include <stdexcept>
#include <string>

unsigned char Status_MySql = 0;

namespace {

void* biblioteca = nullptr;
std::array<void*, Entradas_MySql.size()> enderecos{};

// Linux names of the client library, in order of preference.
constexpr std::array<const char*, 3> nomes_padrao = {"libmysqlclient.so.21", "libmysqlclient.so", "libmariadb.so.3"};

void* Abre(const char* nome)
{
    if (nome)
        return ::dlopen(nome, RTLD_NOW | RTLD_LOCAL);
    for (const char* padrao : nomes_padrao)
        if (void* aberta = ::dlopen(padrao, RTLD_NOW | RTLD_LOCAL))
            return aberta;
    return nullptr;
}

} // namespace

unsigned char Carrega_MySql(const char* nome)
{
    // Reloading starts clean: the old library is released and every slot is cleared.
    Descarrega_MySql();
    biblioteca = Abre(nome);
    if (!biblioteca)
        return Status_MySql = 1;
    // Starts as complete and drops to 2 at the first missing name. The lookup goes on after that,
    // so the names that were found stay usable.
    Status_MySql = 3;
    for (std::size_t k = 0; k < Entradas_MySql.size(); ++k) {
        enderecos[k] = ::dlsym(biblioteca, std::string(Entradas_MySql[k]).c_str());
        if (!enderecos[k])
            Status_MySql = 2;
    }
    return Status_MySql;
}

void Descarrega_MySql()
{
    if (biblioteca) {
        // the library's global state goes with it, not left behind in the process
        if (auto fim = reinterpret_cast<void (*)()>(::dlsym(biblioteca, "mysql_server_end")))
            fim();
        ::dlclose(biblioteca);
    }
    biblioteca = nullptr;
    enderecos.fill(nullptr); // they would point into the unloaded library
    Status_MySql = 0;
}

void Inicia_MySql()
{
    Carrega_MySql();
    std::atexit(Descarrega_MySql);
}

void* Entrada_MySql(std::size_t indice)
{
    // at() rejects an index out of range; a null slot means the name was not found or that nothing
    // is loaded.
    if (!enderecos.at(indice))
        throw std::runtime_error("A função " + std::string(Entradas_MySql[indice]) +
                                 " da biblioteca do cliente MySQL não está disponível");
    return enderecos[indice];
}
