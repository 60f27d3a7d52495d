#pragma once
// The Firebird/InterBase client library's call interface, bound by name at run time.
#include <ibase.h>

#include <string>

inline constexpr const char* Biblioteca_Firebird = "libfbclient.so.2";

struct Cliente_Firebird {
    decltype(&isc_attach_database) attach_database;
    decltype(&isc_database_info) database_info;
    decltype(&isc_start_multiple) start_multiple;
    decltype(&isc_dsql_alloc_statement2) dsql_alloc_statement2;
    decltype(&isc_dsql_prepare) dsql_prepare;
    decltype(&isc_dsql_sql_info) dsql_sql_info;
    decltype(&isc_dsql_describe) dsql_describe;
    decltype(&isc_dsql_execute) dsql_execute;
    decltype(&isc_dsql_execute2) dsql_execute2;
    decltype(&isc_dsql_set_cursor_name) dsql_set_cursor_name;
    decltype(&isc_dsql_fetch) dsql_fetch;
    decltype(&isc_dsql_free_statement) dsql_free_statement;
    decltype(&isc_commit_transaction) commit_transaction;
    decltype(&isc_rollback_transaction) rollback_transaction;
    decltype(&isc_detach_database) detach_database;
    decltype(&isc_sqlcode) sqlcode;
    ISC_LONG (*interprete)(ISC_SCHAR*, const ISC_STATUS**);
    decltype(&isc_vax_integer) vax_integer;
};

// The bound library, loaded at the first call and kept for the life of the process (the client library
// runs threads of its own). Raises std::runtime_error when it cannot be loaded.
const Cliente_Firebird& Carrega_Cliente_Firebird();
