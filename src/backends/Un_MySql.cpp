/*
 * MySQL back-end over the client library loaded at run time. Every call goes through MYSQL_FUNCAO,
 * which fixes the entry-point index at compile time. Conecta_MySql reads the connection file and
 * opens one client handle, held in Handle_MySql. Executa_MySql reconnects before each statement,
 * and Desconecta_MySql closes the handle. Instala_Driver points the shared driver slots at these
 * three functions.
 */
#include "backends/Un_MySql.h"

#include "app/Un_Dm_Runvex.h"
#include "backends/qmysql.h"
#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"

#include <charconv>
#include <exception>
#include <mysql.h>

st_mysql* Handle_MySql = nullptr;

namespace {

// A name missing from Entradas_MySql fails to compile, because Indice_Entrada_MySql is consteval;
// a name that is listed but absent from the loaded library raises std::runtime_error when the call
// is made.
#define MYSQL_FUNCAO(nome) Funcao_MySql<decltype(&::nome), Indice_Entrada_MySql(#nome)>()

struct Config_MySql {
    std::string servidor, banco, usuario, senha;
    unsigned porta = 3306;
};

// Parses the whole text or nothing: "3307" gives 3307, while "", "abc" and "33a" all fall back to
// 3306.
unsigned Porta(const std::string& texto)
{
    int porta = 0;
    const char* fim = texto.data() + texto.size();
    const auto lido = std::from_chars(texto.data(), fim, porta);
    return lido.ec == std::errc() && lido.ptr == fim && !texto.empty() ? static_cast<unsigned>(porta) : 3306;
}

Config_MySql Le_Config()
{
    Config_MySql config;
    config.servidor = ReadProfileString(Arquivo_Conexao, "Config", "Server");
    config.banco = ReadProfileString(Arquivo_Conexao, "Config", "Database");
    config.porta = Porta(ReadProfileString(Arquivo_Conexao, "Config", "Port"));
    config.usuario = ReadProfileString(Arquivo_Conexao, "Config", "Usuario");
    config.senha = Decodifica_Senha_Conexao(ReadProfileString(Arquivo_Conexao, "Config", "Senha"));
    return config;
}

// Keeps a single connection open on the server.
void Fecha_Handle()
{
    if (Handle_MySql)
        MYSQL_FUNCAO(mysql_close)(Handle_MySql);
    Handle_MySql = nullptr;
}

bool Conecta(const Config_MySql& config)
{
    constexpr unsigned tempo_limite = 30;
    constexpr unsigned long compressao = CLIENT_COMPRESS;
    // Any earlier handle is closed first, so each connect leaves exactly one handle open.
    Fecha_Handle();
    Handle_MySql = MYSQL_FUNCAO(mysql_init)(nullptr);
    if (!Handle_MySql) {
        Mensagem_Atencao("não foi possível iniciar o objeto PMYSQL");
        return false;
    }
    // From here on a failure calls Finaliza_Processo instead of returning false; only a failed
    // mysql_init returns false.
    if (MYSQL_FUNCAO(mysql_options)(Handle_MySql, MYSQL_OPT_CONNECT_TIMEOUT, &tempo_limite) != 0) {
        Mensagem_Erro("Falha ao setar as opções");
        Finaliza_Processo();
    }
    if (!MYSQL_FUNCAO(mysql_real_connect)(Handle_MySql, config.servidor.c_str(), config.usuario.c_str(),
                                          config.senha.c_str(), nullptr, config.porta, nullptr, compressao)) {
        Mensagem_Erro("Falha ao conectar");
        Finaliza_Processo();
    }
    if (MYSQL_FUNCAO(mysql_select_db)(Handle_MySql, config.banco.c_str()) != 0) {
        Mensagem_Atencao("Erro ao selecionar o banco para conexao");
        Finaliza_Processo();
    }
    return true;
}

} // namespace

bool Conecta_MySql()
{
    const Config_MySql config = Le_Config(); // a bad password text escapes from here
    try {
        return Conecta(config);
    } catch (const std::exception& erro) {
        Mensagem_Erro("Não foi possível realizar a conexão com o banco, erro: \r" + std::string(erro.what()));
        return false;
    }
}

bool Executa_MySql(const std::string& sql)
{
    Conecta_MySql();
    // Fetching the entry point can raise std::runtime_error, which is not caught here. A null
    // handle gives false without running the statement.
    const auto consulta = MYSQL_FUNCAO(mysql_query);
    return Handle_MySql && consulta(Handle_MySql, sql.c_str()) == 0;
}

void Desconecta_MySql()
{
    Fecha_Handle();
}

void Un_MySql::Instala_Driver()
{
    Conecta_Banco = Conecta_MySql;
    Executa_Sql = Executa_MySql;
    Desconecta_Banco = Desconecta_MySql;
}
