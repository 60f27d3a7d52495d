/*
 * Holds the program-wide start-up state and performs start-up. The command line gives the
 * connection and script files, with files in the executable's folder as the fallback. The
 * connection file's BANCO value picks a kind code, and that kind's installer in a table fills the
 * three driver slots. DataModuleCreate runs Prepara_Banco, which sets Pasta_Programa and
 * Arquivo_Conexao before Le_Tipo_Banco and Seleciona_Banco read them. It then builds Chave_Base
 * and connects through Conecta_Banco, so the slots must be filled first. Define_Instalador swaps
 * table entries, and Reinicia_Dm_Runvex empties every global.
 */
#include "app/Un_Dm_Runvex.h"

#include "backends/Un_Db2.h"
#include "backends/Un_Inter_Firebird.h"
#include "backends/Un_MySql.h"
#include "backends/Un_Paradox.h"
#include "platform/profile/Profile.h"
#include "qvlbib7/Apaga_Arquivos.h"
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Mensagens.h"
#include "qvlbib7/Processo.h"
#include "qvlbib7/Textos.h"

#include <array>
#include <filesystem>
#include <stdexcept>
#include <utility>

std::string Pasta_Programa;
std::string Arquivo_Conexao;
std::string Arquivo_Script;
unsigned char Tipo_Banco = 0;
std::string Chave_Base;
std::string Erro_Sql;

Rotina_Conecta Conecta_Banco = nullptr;
Rotina_Executa Executa_Sql = nullptr;
Rotina_Desconecta Desconecta_Banco = nullptr;

namespace {

// The BANCO values, indexed by kind code.
constexpr std::array<const char*, 6> nomes_banco = {"ORACLE", "SQLSERVER", "INTERBASE", "PARADOX", "MYSQL", "DB2"};

// A back-end is plugged in here, one line per kind, as it is built.
std::array<Instalador_Banco, 6> instaladores = {nullptr,
                                                nullptr,
                                                Un_Inter_Firebird::Seleciona,
                                                Seleciona_Paradox,
                                                Un_MySql::Instala_Driver,
                                                Seleciona_Db2};

std::string Argumento(const std::vector<std::string>& argumentos, std::size_t posicao)
{
    return posicao < argumentos.size() ? argumentos[posicao] : std::string();
}

void Le_Tipo_Banco()
{
    // The value is matched case for case against nomes_banco, so "MYSQL" gives kind 4 while
    // "mysql" is refused with the message below and Finaliza_Processo.
    const std::string banco = ReadProfileString(Arquivo_Conexao, "Banco", "BANCO");
    for (std::size_t tipo = 0; tipo < nomes_banco.size(); ++tipo)
        if (banco == nomes_banco[tipo]) {
            Tipo_Banco = static_cast<unsigned char>(tipo);
            return;
        }
    Mensagem_Erro("O banco de dados " + banco + " não é suportado!" + "\r" + "O sistema será finalizado!");
    Finaliza_Processo();
}

// Everything up to the installed back-end; an error here leaves the slots empty.
void Prepara_Banco(const Parametros_Inicio& inicio)
{
    // Keeps the path up to and including its last separator, so "/opt/r/runvex" gives "/opt/r/".
    // With no separator, rfind yields npos, npos + 1 wraps to 0, and the folder is empty.
    Pasta_Programa = inicio.executavel.substr(0, inicio.executavel.rfind(Barra) + 1);
    Arquivo_Conexao = Argumento(inicio.argumentos, 0);
    Arquivo_Script = Argumento(inicio.argumentos, 1);
    if (Em_Branco(Arquivo_Conexao))
        Arquivo_Conexao = Pasta_Programa + "qvlbd.cfg";
    // The dialog gets a chance to write the missing file. The check further down looks again, so a
    // dialog closed without saving still reaches that error.
    if (!Existe_Arquivo(Arquivo_Conexao) && inicio.configuracao)
        inicio.configuracao();
    if (Em_Branco(Arquivo_Script))
        Arquivo_Script = Pasta_Programa + "ZiZedovid.sql";
    if (const std::string velho = Pasta_Programa + "exec_script.exe"; Existe_Arquivo(velho))
        Apaga_Arquivos(velho);
    if (!Existe_Arquivo(Arquivo_Conexao)) {
        Mensagem_Erro("O arquivo de conexão com o banco de dados, não foi encontrado.\rO Runvex, será finalizado.");
        Finaliza_Processo();
    }
    Le_Tipo_Banco();
    Seleciona_Banco();
}

} // namespace

void Confere_Parametros(const std::vector<std::string>& argumentos)
{
    if (argumentos.size() < 2 &&
        !Mensagem_Confirmacao("Faltando paramentros para inicialização do Runvex.\r"
                              "Deseja buscar os arquivos no diretório local?"))
        Finaliza_Processo();
}

void DataModuleCreate(const Parametros_Inicio& inicio)
{
    try {
        Prepara_Banco(inicio);
    } catch (const std::exception& erro) {
        Mostra_Erro_Geral(erro.what());
        Finaliza_Processo(); // the slots are empty, so nothing may go on to call them
    }
    Chave_Base = Monta_Chave_Base();
    try {
        Conecta_Banco(); // a failed connection is the back-end's to report
    } catch (const std::exception& erro) {
        Mostra_Erro_Geral(erro.what());
    }
}

void Seleciona_Banco()
{
    // A kind past the table installs nothing and leaves the slots as they were. A kind in the
    // table without an installer throws, and DataModuleCreate shows that message before calling
    // Finaliza_Processo.
    if (Tipo_Banco >= instaladores.size())
        return;
    if (!instaladores[Tipo_Banco])
        throw std::runtime_error(std::string("O acesso ao banco de dados ") + nomes_banco[Tipo_Banco] +
                                 " ainda não está disponível nesta versão do Runvex.");
    instaladores[Tipo_Banco]();
}

Instalador_Banco Define_Instalador(unsigned char tipo, Instalador_Banco instalador)
{
    // at() throws std::out_of_range for a code of 6 or more instead of writing past the table.
    return std::exchange(instaladores.at(tipo), instalador);
}

void Reinicia_Dm_Runvex()
{
    Pasta_Programa.clear();
    Arquivo_Conexao.clear();
    Arquivo_Script.clear();
    Tipo_Banco = 0;
    Chave_Base.clear();
    Erro_Sql.clear();
    Conecta_Banco = nullptr;
    Executa_Sql = nullptr;
    Desconecta_Banco = nullptr;
}

std::string Caminho_Executavel()
{
    // Reads the Linux /proc/self/exe link; std::filesystem::read_symlink throws filesystem_error
    // when the link cannot be read.
    return std::filesystem::read_symlink("/proc/self/exe").string();
}
