#pragma once
// The MySQL client library, bound by name at run time so that the program starts and serves the other
// database kinds where no MySQL client is installed.
#include <array>
#include <cstddef>
#include <string_view>

// Outcome of the last load: 0 nothing loaded, 1 the library did not load, 2 loaded but some entry
// point missing, 3 loaded with every entry point.
extern unsigned char Status_MySql;

// The entry points looked up, in this order.
inline constexpr std::array<std::string_view, 57> Entradas_MySql = {
    "mysql_num_rows", "mysql_num_fields", "mysql_eof", "mysql_fetch_field_direct", "mysql_fetch_fields",
    "mysql_row_tell", "mysql_field_tell", "mysql_field_count", "mysql_affected_rows", "mysql_insert_id",
    "mysql_errno", "mysql_error", "mysql_info", "mysql_thread_id", "mysql_character_set_name", "mysql_init",
    "mysql_connect", "mysql_change_user", "mysql_real_connect", "mysql_close", "mysql_select_db", "mysql_query",
    "mysql_send_query", "mysql_read_query_result", "mysql_real_query", "mysql_create_db", "mysql_drop_db",
    "mysql_shutdown", "mysql_dump_debug_info", "mysql_refresh", "mysql_kill", "mysql_ping", "mysql_stat",
    "mysql_get_server_info", "mysql_get_client_info", "mysql_get_host_info", "mysql_get_proto_info",
    "mysql_list_dbs", "mysql_list_tables", "mysql_list_fields", "mysql_list_processes", "mysql_store_result",
    "mysql_use_result", "mysql_options", "mysql_free_result", "mysql_data_seek", "mysql_row_seek",
    "mysql_field_seek", "mysql_fetch_row", "mysql_fetch_lengths", "mysql_fetch_field", "mysql_escape_string",
    "mysql_real_escape_string", "mysql_debug", "mysql_odbc_escape_string", "myodbc_remove_escape",
    "mysql_thread_safe"};

// Gives back a library loaded before, loads the named one (without a name, the first of the usual
// client library names that loads) and looks up every entry point. Returns Status_MySql.
unsigned char Carrega_MySql(const char* nome = nullptr);
// Unloads the library and forgets the entry points.
void Descarrega_MySql();

// At program start: loads the library whatever the database kind, and unloads it when the process
// ends, however it ends.
void Inicia_MySql();

consteval std::size_t Indice_Entrada_MySql(std::string_view nome)
{
    for (std::size_t k = 0; k < Entradas_MySql.size(); ++k)
        if (Entradas_MySql[k] == nome)
            return k;
    throw "not an entry point of the list";
}

// The address of an entry point; raises std::runtime_error when the library did not give it.
void* Entrada_MySql(std::size_t indice);

// Typed access: Funcao_MySql<decltype(&mysql_init), Indice_Entrada_MySql("mysql_init")>().
template <typename Funcao, std::size_t Indice>
Funcao Funcao_MySql()
{
    return reinterpret_cast<Funcao>(Entrada_MySql(Indice));
}
