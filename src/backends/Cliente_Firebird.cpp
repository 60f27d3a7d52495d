/*
 * Loads the Firebird client library at run time and binds each entry point it uses, by symbol
 * name, into a Cliente_Firebird table. A missing library or symbol is therefore reported when
 * Carrega_Cliente_Firebird is first called.
 */
#include "backends/Cliente_Firebird.h"

#include <dlfcn.h>
#include <stdexcept>

namespace {

template <typename Funcao>
void Liga(void* biblioteca, Funcao& funcao, const char* nome)
{
    // dlsym returns a plain pointer; the cast gives it the exact function pointer type of the
    // field, and a missing symbol throws naming it.
    funcao = reinterpret_cast<Funcao>(::dlsym(biblioteca, nome));
    if (!funcao)
        throw std::runtime_error(std::string("Entry point ") + nome + " not found in " + Biblioteca_Firebird);
}

Cliente_Firebird Liga_Cliente()
{
    // RTLD_NOW resolves every symbol of the library at load, and RTLD_LOCAL keeps its symbols from
    // serving libraries loaded later.
    void* biblioteca = ::dlopen(Biblioteca_Firebird, RTLD_NOW | RTLD_LOCAL);
    if (!biblioteca)
        throw std::runtime_error(std::string("InterBase library ") + Biblioteca_Firebird +
                                 " not found in the path. Please install InterBase to use this functionality");
    Cliente_Firebird cliente{};
    Liga(biblioteca, cliente.attach_database, "isc_attach_database");
    Liga(biblioteca, cliente.database_info, "isc_database_info");
    Liga(biblioteca, cliente.start_multiple, "isc_start_multiple");
    Liga(biblioteca, cliente.dsql_alloc_statement2, "isc_dsql_alloc_statement2");
    Liga(biblioteca, cliente.dsql_prepare, "isc_dsql_prepare");
    Liga(biblioteca, cliente.dsql_sql_info, "isc_dsql_sql_info");
    Liga(biblioteca, cliente.dsql_describe, "isc_dsql_describe");
    Liga(biblioteca, cliente.dsql_execute, "isc_dsql_execute");
    Liga(biblioteca, cliente.dsql_execute2, "isc_dsql_execute2");
    Liga(biblioteca, cliente.dsql_set_cursor_name, "isc_dsql_set_cursor_name");
    Liga(biblioteca, cliente.dsql_fetch, "isc_dsql_fetch");
    Liga(biblioteca, cliente.dsql_free_statement, "isc_dsql_free_statement");
    Liga(biblioteca, cliente.commit_transaction, "isc_commit_transaction");
    Liga(biblioteca, cliente.rollback_transaction, "isc_rollback_transaction");
    Liga(biblioteca, cliente.detach_database, "isc_detach_database");
    Liga(biblioteca, cliente.sqlcode, "isc_sqlcode");
    Liga(biblioteca, cliente.interprete, "isc_interprete");
    Liga(biblioteca, cliente.vax_integer, "isc_vax_integer");
    return cliente;
}

} // namespace

const Cliente_Firebird& Carrega_Cliente_Firebird()
{
    // The static is built once. If Liga_Cliente throws, it stays unbuilt and the next call tries
    // to load again.
    static const Cliente_Firebird cliente = Liga_Cliente();
    return cliente;
}
