/*
 * Drives the real servers for the back-end tests. Each Schema_MySql creates a uniquely named
 * database and user as root and drops them at destruction, opening a fresh root connection for
 * every statement. Each Base_Firebird creates a database file as SYSDBA, with the password read
 * from the server's password file, and drops it at destruction; its Valor reads one value back in
 * a transaction of its own. The stop functions signal the server named by its pid file and poll
 * /proc until it is gone, and Inicia_Servidores restarts them through the test script.
 */
#include "Servidores_Teste.h"

#include <chrono>
#include <csignal>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <ibase.h>
#include <mysql.h>
#include <regex>
#include <stdexcept>
#include <thread>
#include <unistd.h>

namespace {

// The host "localhost" makes the client library use the local socket; the caller owns the handle
// and must close it.
MYSQL* Conecta_Root()
{
    MYSQL* handle = mysql_init(nullptr);
    if (!mysql_real_connect(handle, "localhost", "root", nullptr, nullptr, 0, nullptr, 0)) {
        const std::string erro = mysql_error(handle);
        mysql_close(handle);
        throw std::runtime_error("MariaDB não responde como root pelo socket: " + erro);
    }
    return handle;
}

// The process id plus a per-process counter keeps names apart across test processes and within
// one. Example: in process 4312 the third call, with prefix "u", gives "u4312_3".
std::string Unico(const char* prefixo)
{
    static int contador = 0;
    return prefixo + std::to_string(::getpid()) + "_" + std::to_string(++contador);
}

void Confere_Firebird(ISC_STATUS* status)
{
    if (status[0] == 1 && status[1]) {
        char texto[1024];
        const ISC_STATUS* vetor = status;
        fb_interpret(texto, sizeof texto, &vetor);
        throw std::runtime_error(std::string("Firebird: ") + texto);
    }
}

std::string Banco_Remoto(const std::string& caminho)
{
    return "localhost:" + caminho;
}

} // namespace

// Members are initialized in declaration order, so the first object in process 100 gets rvx_100_1,
// u100_2 and sx100_3.
Schema_MySql::Schema_MySql() : Nome(Unico("rvx_")), Usuario(Unico("u")), Senha("s" + Unico("x"))
{
    Executa("CREATE DATABASE " + Nome);
    Executa("CREATE USER '" + Usuario + "'@'%' IDENTIFIED BY '" + Senha + "'");
    Executa("GRANT ALL ON " + Nome + ".* TO '" + Usuario + "'@'%'");
    // Turns on the user statistics that Conexoes reads.
    Executa("SET GLOBAL userstat = 1");
}

Schema_MySql::~Schema_MySql()
{
    // Failures are caught because an exception leaving a destructor would end the program.
    try {
        Executa("DROP DATABASE IF EXISTS " + Nome);
        Executa("DROP USER IF EXISTS '" + Usuario + "'@'%'");
    } catch (const std::exception&) {
        // a test that stopped the server leaves them for the next start
    }
}

void Schema_MySql::Executa(const std::string& sql) const
{
    MYSQL* handle = Conecta_Root();
    const bool ok = mysql_query(handle, sql.c_str()) == 0;
    // The error text is taken before the handle is closed, since closing frees it.
    const std::string erro = mysql_error(handle);
    mysql_close(handle);
    if (!ok)
        throw std::runtime_error(sql + ": " + erro);
}

std::string Schema_MySql::Valor(const std::string& sql) const
{
    MYSQL* handle = Conecta_Root();
    std::string valor;
    // The query runs in the object's own schema; a statement with no result set, no row, or a NULL
    // first column all leave valor empty.
    if (mysql_select_db(handle, Nome.c_str()) == 0 && mysql_query(handle, sql.c_str()) == 0) {
        MYSQL_RES* resultado = mysql_store_result(handle);
        if (MYSQL_ROW linha = resultado ? mysql_fetch_row(resultado) : nullptr; linha && linha[0])
            valor = linha[0];
        mysql_free_result(resultado);
    } else {
        const std::string erro = mysql_error(handle);
        mysql_close(handle);
        throw std::runtime_error(sql + ": " + erro);
    }
    mysql_close(handle);
    return valor;
}

long Schema_MySql::Conexoes() const
{
    const std::string valor =
        Valor("SELECT TOTAL_CONNECTIONS FROM information_schema.USER_STATISTICS WHERE USER = '" + Usuario + "'");
    // No statistics row yet means no connections.
    return valor.empty() ? 0 : std::stol(valor);
}

std::string Senha_Sysdba()
{
    std::ifstream arquivo("/etc/firebird/3.0/SYSDBA.password");
    std::string linha;
    std::smatch achado;
    // Accepts the value with or without surrounding double quotes; the first matching line wins,
    // and a file with no such line, or no file, throws.
    static const std::regex senha("^ISC_PASSWORD=\"?([^\"]*)\"?$");
    while (std::getline(arquivo, linha))
        if (std::regex_match(linha, achado, senha))
            return achado[1];
    throw std::runtime_error("Sem a senha do SYSDBA em /etc/firebird/3.0/SYSDBA.password");
}

Base_Firebird::Base_Firebird(int dialeto, const std::string& charset)
{
    // Opened to everyone because the server process creates the database file in this folder.
    std::filesystem::permissions(pasta_.Caminho(), std::filesystem::perms::all); // the server writes here
    Caminho = pasta_ / "base.fdb";
    const std::string criacao = "CREATE DATABASE '" + Banco_Remoto(Caminho) + "' USER 'SYSDBA' PASSWORD '" +
                                Senha_Sysdba() + "' DEFAULT CHARACTER SET " + charset;
    ISC_STATUS_ARRAY status{};
    isc_db_handle banco = 0;
    isc_tr_handle transacao = 0;
    // With both handles zero, CREATE DATABASE creates and attaches, so the handle is detached
    // right after; dialeto becomes the database's SQL dialect.
    isc_dsql_execute_immediate(status, &banco, &transacao, 0, criacao.c_str(), static_cast<unsigned short>(dialeto), nullptr);
    Confere_Firebird(status);
    isc_detach_database(status, &banco);
}

Base_Firebird::~Base_Firebird()
{
    // The parameter buffer is the version byte, then the user-name tag, length 6 and "SYSDBA",
    // then the password tag, one length byte and the password; a single length byte holds at most
    // 255.
    const std::string dpb = std::string{isc_dpb_version1, isc_dpb_user_name, 6} + "SYSDBA" +
                            char(isc_dpb_password) + char(Senha_Sysdba().size()) + Senha_Sysdba();
    ISC_STATUS_ARRAY status{};
    isc_db_handle banco = 0;
    const std::string nome = Banco_Remoto(Caminho);
    // If the attach fails, the file is left in place and nothing is reported.
    if (isc_attach_database(status, 0, nome.c_str(), &banco, static_cast<short>(dpb.size()), dpb.data()) == 0)
        isc_drop_database(status, &banco);
}

std::string Base_Firebird::Valor(const std::string& sql) const
{
    const std::string dpb = std::string{isc_dpb_version1, isc_dpb_user_name, 6} + "SYSDBA" +
                            char(isc_dpb_password) + char(Senha_Sysdba().size()) + Senha_Sysdba();
    ISC_STATUS_ARRAY status{};
    isc_db_handle banco = 0;
    isc_tr_handle transacao = 0;
    isc_stmt_handle comando = 0;
    const std::string nome = Banco_Remoto(Caminho);
    isc_attach_database(status, 0, nome.c_str(), &banco, static_cast<short>(dpb.size()), dpb.data());
    Confere_Firebird(status);
    isc_start_transaction(status, &transacao, 1, &banco, 0, nullptr);
    Confere_Firebird(status);
    alignas(XSQLDA) char memoria[XSQLDA_LENGTH(1)] = {};
    XSQLDA* saida = reinterpret_cast<XSQLDA*>(memoria);
    saida->version = SQLDA_VERSION1;
    saida->sqln = 1;
    isc_dsql_allocate_statement(status, &banco, &comando);
    // Casting the query to VARCHAR(500) and selecting it from the one-row RDB$DATABASE gives any
    // scalar expression a single text column; it is prepared in dialect 3.
    isc_dsql_prepare(status, &transacao, &comando, 0, ("SELECT CAST((" + sql + ") AS VARCHAR(500)) FROM RDB$DATABASE").c_str(), 3, saida);
    Confere_Firebird(status);
    // A VARCHAR comes back as a two-byte length followed by up to 500 bytes, hence 502; nulo turns
    // nonzero for NULL.
    char dados[502] = {};
    short nulo = 0;
    saida->sqlvar[0].sqldata = dados;
    saida->sqlvar[0].sqlind = &nulo;
    isc_dsql_execute(status, &transacao, &comando, 1, nullptr);
    Confere_Firebird(status);
    // isc_dsql_fetch returns 0 when a row was read.
    const bool tem = isc_dsql_fetch(status, &comando, 1, saida) == 0;
    isc_dsql_free_statement(status, &comando, DSQL_drop);
    isc_commit_transaction(status, &transacao);
    isc_detach_database(status, &banco);
    if (!tem || nulo)
        return {};
    short tamanho = 0;
    std::memcpy(&tamanho, dados, sizeof tamanho);
    return std::string(dados + 2, static_cast<std::size_t>(tamanho));
}

namespace {

pid_t Le_Pid(const std::string& arquivo_pid)
{
    pid_t pid = 0;
    // A missing or unreadable file leaves pid at 0, which throws.
    std::ifstream(arquivo_pid) >> pid;
    if (pid <= 0)
        throw std::runtime_error("Servidor sem processo em " + arquivo_pid);
    return pid;
}

// Field 3 of /proc/<pid>/stat is the state; a zombie is gone for our purpose (nobody may reap it here).
bool Vivo(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    if (!std::getline(stat, linha))
        return false;
    // The name in parentheses may itself hold spaces or parentheses, so the last ')' is found; the
    // state letter is two characters after it. Example: "123 (mysqld) S 1 ..." has ')' at 11 and
    // state 'S' at 13.
    const std::size_t fim_nome = linha.rfind(')');
    return fim_nome != std::string::npos && fim_nome + 2 < linha.size() && linha[fim_nome + 2] != 'Z';
}

pid_t Pai(pid_t pid)
{
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string linha;
    std::getline(stat, linha);
    // The parent id starts four characters after the last ')', past the space, the state letter
    // and another space.
    return static_cast<pid_t>(std::atoi(linha.c_str() + linha.rfind(')') + 4));
}

void Espera_Fim(pid_t pid)
{
    // 600 checks 100 ms apart give the 60 seconds in the message.
    for (int espera = 0; espera < 600 && Vivo(pid); ++espera)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    if (Vivo(pid))
        throw std::runtime_error("O servidor " + std::to_string(pid) + " não parou em 60 segundos");
}

} // namespace

void Para_MySql()
{
    // MariaDB gets SIGTERM, so it shuts down in order before the wait confirms it is gone.
    const pid_t pid = Le_Pid("/run/mysqld/mysqld.pid");
    ::kill(pid, SIGTERM);
    Espera_Fim(pid);
}

// Killed outright, guardian first so that it does not start the server again.
void Para_Firebird()
{
    const pid_t pid = Le_Pid("/run/firebird3.0/fbguard.pid");
    const pid_t guardiao = Pai(pid);
    // A parent of 1 or an unreadable 0 is skipped, so init is never signalled.
    if (guardiao > 1)
        ::kill(guardiao, SIGKILL);
    ::kill(pid, SIGKILL);
    Espera_Fim(pid);
}

void Inicia_Servidores()
{
    const std::string comando = std::string(RUNVEX_FONTES) + "/tools/testa.sh --servidores";
    // A nonzero status from the script throws with the command in the message.
    if (std::system(comando.c_str()) != 0)
        throw std::runtime_error("Os servidores não voltaram: " + comando);
}
