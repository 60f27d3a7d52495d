// runvex-lote run as a subprocess.
#include "Executa_Programa.h"
#include "Pacote_Teste.h"
#include "config/Senha_Conexao.h"
#include "platform/profile/Profile.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>
#include <vector>

namespace {

struct Saida {
    int codigo;
    std::string saida, erros;
};

// Each test gets its own Pasta_Temporaria, so the files written by Prepara and by the programs
// vanish with the fixture.
class Lote : public testing::Test {
protected:
    // The arguments are one text split at blanks; the tests' paths hold none.
    Saida Roda(const std::string& programa, const std::string& argumentos, const std::string& entrada = "")
    {
        // The program path becomes argv[0], so "a b --lista" gives the line {programa, "a", "b",
        // "--lista"}.
        std::vector<std::string> linha = {programa};
        std::istringstream palavras(argumentos);
        for (std::string palavra; palavras >> palavra;)
            linha.push_back(palavra);
        Resultado_Programa r = Executa_Programa(linha, entrada);
        return {r.codigo, std::move(r.saida), std::move(r.erro)};
    }
    // The real runvex-lote, with its own back-ends, is used where the run stops before reaching a
    // database or never needs one.
    std::string Real() { return std::string(std::getenv("RUNVEX_BIN_DIR")) + "/runvex-lote"; }
    // The test build of runvex-lote installs the SQLite back-end in place of the Paradox one.
    std::string Teste() { return RUNVEX_LOTE_TESTE; }
    // Creates an empty SQLite file and a connection file that names PARADOX but points
    // Config/Database at it. It also writes a three-script package whose second script uses a
    // table that does not exist.
    void Prepara()
    {
        sqlite3* banco = nullptr;
        sqlite3_open((pasta / "b.db").c_str(), &banco);
        sqlite3_close(banco);
        // Lines end in CR LF, and [Config] is the last section, so a test can append keys to it.
        Grava_Texto(pasta / "c.cfg", "[Banco]\r\nBANCO=PARADOX\r\n[Config]\r\nDatabase=" + (pasta / "b.db") + "\r\n");
        // Lines starting with @ are header fields and lines starting with # are titles. Bare lines
        // are bodies, each carrying the ten-digit script number.
        Grava_Pacote(pasta / "p.sql", {"@1Quarvel", "@2 01.00.04", "@3 hoje", "#0000000001Cria", "#0000000002Falha",
                                       "#0000000003Insere", "0000000001create table t (a int)",
                                       "0000000002insert into nada values (1)", "0000000003insert into t values (3)"});
    }
    std::string Arquivos() { return (pasta / "c.cfg") + " " + (pasta / "p.sql"); }

    Pasta_Temporaria pasta;
};

TEST_F(Lote, ListaCabecalhoEEntradasSemExecutar)
{
    Prepara();
    // --lista prints Empresa, Data and Versão from the header, then one line per script with its
    // key padded to ten columns, and it leaves the package in place.
    const Saida saida = Roda(Teste(), Arquivos() + " --lista");
    EXPECT_EQ(saida.codigo, 0) << saida.erros;
    EXPECT_EQ(saida.saida, "Empresa: Quarvel\nData :  hoje\nVersão:  01.00.04\n1          - Cria\n"
                           "2          - Falha\n3          - Insere\n");
    EXPECT_TRUE(std::filesystem::exists(pasta / "p.sql"));
}

TEST_F(Lote, ExecutaTudoImprimeStatusEResumoEApagaOPacote)
{
    Prepara();
    const Saida saida = Roda(Teste(), Arquivos());
    // Code 1, because one script failed, and the failure does not stop the others: script 3 still
    // runs.
    EXPECT_EQ(saida.codigo, 1) << saida.erros;
    EXPECT_EQ(saida.saida, "Script : 1          - Cria... OK\n"
                           "Script : 2          - Falha... Erro - no such table: nada\n"
                           "Script : 3          - Insere... OK\n"
                           "Arquivo de Scripts Executados!\nTotal     : 3\nOk        : 2\nFalharam  : 1\n");
    EXPECT_FALSE(std::filesystem::exists(pasta / "p.sql"));
}

TEST_F(Lote, ScriptsEscolhidosEPacoteMantido)
{
    Prepara();
    // "03" selects script 3 because Le_Opcoes strips leading zeros from each requested key.
    Saida saida = Roda(Teste(), Arquivos() + " --scripts 1,03 --pausa 1 --manter");
    EXPECT_EQ(saida.codigo, 0) << saida.erros;
    EXPECT_TRUE(saida.saida.starts_with("Script : 1          - Cria... OK\nScript : 3          - Insere... OK\n"));
    EXPECT_TRUE(std::filesystem::exists(pasta / "p.sql"));
    saida = Roda(Teste(), Arquivos() + " --scripts 9");
    // An unknown script number ends the run with code 2 before any script runs.
    EXPECT_EQ(saida.codigo, 2);
    EXPECT_EQ(saida.erros, "[Runvex] O script 9 não consta do pacote.\n");
}

TEST_F(Lote, CondicoesQueImpedemAExecucao)
{
    Prepara();
    Grava_Texto(pasta / "oracle.cfg", "[Banco]\r\nBANCO=ORACLE\r\n");
    Grava_Texto(pasta / "outro.cfg", "[Banco]\r\nBANCO=oracle\r\n");
    // Each case pairs the arguments with the exact stderr. com_backend picks the test build, which
    // is needed only where the connection file is valid and the package is what is missing.
    const struct {
        std::string argumentos;
        std::string erros;
        bool com_backend = false;
    } casos[] = {
        {(pasta / "falta.cfg") + " " + (pasta / "p.sql"),
         "[Mensagem de Erro] O arquivo de conexão com o banco de dados, não foi encontrado.\nO Runvex, será finalizado.\n"},
        {(pasta / "outro.cfg") + " " + (pasta / "p.sql"),
         "[Mensagem de Erro] O banco de dados oracle não é suportado!\nO sistema será finalizado!\n"},
        {(pasta / "oracle.cfg") + " " + (pasta / "p.sql"),
         "[Runvex] O acesso ao banco de dados ORACLE ainda não está disponível nesta versão do Runvex.\n"},
        {(pasta / "c.cfg") + " " + (pasta / "falta.sql"),
         "[Mensagem de Erro] O script de atualização não se encontra no diretório. Impossível executar script.\n"
         "A aplicação será finalizada.\n",
         true},
    };
    for (const auto& caso : casos) {
        const Saida saida = Roda(caso.com_backend ? Teste() : Real(), caso.argumentos);
        // Every case stops before any script, so the code is 2 and stdout is empty.
        EXPECT_EQ(saida.codigo, 2) << caso.argumentos;
        EXPECT_EQ(saida.erros, caso.erros);
        EXPECT_TRUE(saida.saida.empty());
    }
    EXPECT_EQ(Roda(Real(), "so-um").codigo, 2);
}

TEST_F(Lote, FalhaAoDesconectarERelatadaComCodigoDois)
{
    Prepara();
    // Appends FalhaAoDesconectar=1 under [Config], which makes the test back-end's Desconecta
    // throw after it has closed the database.
    Grava_Texto(pasta / "c.cfg", Le_Texto(pasta / "c.cfg") + "FalhaAoDesconectar=1\r\n");
    const Saida saida = Roda(Teste(), Arquivos());
    // The scripts still run and the summary is printed, but the failed disconnect turns the result
    // into code 2 instead of 1.
    EXPECT_EQ(saida.codigo, 2);
    EXPECT_NE(saida.saida.find("Falharam  : 1"), std::string::npos) << saida.saida;
    EXPECT_NE(saida.erros.find("[Runvex] connection lost before disconnect."), std::string::npos) << saida.erros;
}

TEST_F(Lote, AjudaExplicaOpcoesECodigos)
{
    const Saida saida = Roda(Real(), "--help");
    EXPECT_EQ(saida.codigo, 0);
    for (const char* trecho : {"--lista", "--manter", "Códigos de saída: 0", "--senha-stdin"})
        EXPECT_NE(saida.saida.find(trecho), std::string::npos) << trecho;
}

TEST_F(Lote, PacoteComLinhaRuimParaComCodigoDois)
{
    Prepara();
    // "!QQ" is written raw, so the third line is not an enciphered line and reading the package
    // fails there.
    Grava_Pacote(pasta / "p.sql", {"#0000000001Um", "0000000001select 1", "!QQ"});
    const Saida saida = Roda(Teste(), Arquivos());
    EXPECT_EQ(saida.codigo, 2);
    EXPECT_EQ(saida.erros, "[Runvex] '$QQ' is not a valid integer value.\n");
}

TEST_F(Lote, CriaConexaoComoODialogo)
{
    const std::string arquivo = pasta / "novo.cfg";
    // The two stdin lines are the password and its confirmation, which --senha-stdin makes the
    // program read from standard input.
    Saida saida = Roda(Real(), "--cria-conexao " + arquivo + " INTERBASE Server=srv Database=/d/b.fdb Usuario=sysdba "
                                                            "--senha-stdin",
                       "masterkey\nmasterkey\n");
    EXPECT_EQ(saida.codigo, 0) << saida.erros;
    EXPECT_EQ(saida.erros, "[Mensagem de Informação] O Banco Foi Configurado.\n");
    const std::string texto = Le_Texto(arquivo);
    // Everything before Senha= is compared: Server and Database come out upper-cased, Database is
    // quoted, and Usuario stays as typed.
    EXPECT_EQ(texto.substr(0, texto.find("Senha=")),
              "[Banco]\r\nBANCO=INTERBASE\r\n[Config]\r\nServer=SRV\r\nDatabase=\"/D/B.FDB\"\r\nUsuario=sysdba\r\n");
    // The password is stored encoded, so it is read back through the profile and decoded before
    // comparing.
    EXPECT_EQ(Decodifica_Senha_Conexao(ReadProfileString(arquivo, "Config", "Senha")), "masterkey");
    EXPECT_NE(texto.find("Senha=" + ReadProfileString(arquivo, "Config", "Senha") + "\r\nCharset=\r\nCollate=\r\n"),
              std::string::npos);

    // Never over an existing file.
    saida = Roda(Real(), "--cria-conexao " + arquivo + " DB2 Database=x Usuario=y --senha-stdin", "a\na\n");
    EXPECT_EQ(saida.codigo, 2);
    EXPECT_EQ(Le_Texto(arquivo), texto);
}

TEST_F(Lote, CriaConexaoComAsVerificacoesDoDialogo)
{
    const std::string arquivo = pasta / "novo.cfg";
    const struct {
        std::string argumentos, entrada, erros;
    } casos[] = {
        {"ORACLE Usuario=scott --senha-stdin", "a\na\n", "[Campo em Branco] O campo <Oracle Database> não foi preenchido!\n"},
        {"DB2 Database=x Usuario=y --senha-stdin", "a\nb\n",
         "[Mensagem de Erro] Senha de confirmação não e igual, redigite a senha!\n"},
        {"MYSQL Server=h Port=p Database=d Usuario=u --senha-stdin", "\n\nn\n",
         "[Mensagem de Confirmação] A senha de conexão no banco esta em branco, deseja continuar?\n(s/n) Não\n"},
        {"INTERBASE Server=s Database=d Usuario=u Charset=utf8 --senha-stdin", "a\na\n",
         "[Campo em Branco] O campo <Firebird Collate> não foi preenchido!\n"},
        {"ORACLE Database=x Usuario=nome_longo_demais --senha-stdin", "a\na\n",
         "[Mensagem de Erro] O campo <Nome do Usuário:> aceita no máximo 10 caracteres.\n"},
        {"ORACLE Database=x Usuario=y Senha=z", "",
         "[Mensagem de Erro] A senha não é aceita na linha de comando: ela é lida do terminal ou, com --senha-stdin, da "
         "entrada padrão.\n"},
        {"ACCESS Database=x", "", "[Mensagem de Erro] O banco de dados ACCESS não é suportado!\n"},
    };
    for (const auto& caso : casos) {
        const Saida saida = Roda(Real(), "--cria-conexao " + arquivo + " " + caso.argumentos, caso.entrada);
        EXPECT_EQ(saida.codigo, 2) << caso.argumentos;
        EXPECT_EQ(saida.erros, caso.erros);
        // No case leaves a connection file behind, since every check fails before Grava_Conexao.
        EXPECT_FALSE(std::filesystem::exists(arquivo));
    }
}

TEST_F(Lote, CriaConexaoParadoxCriaAsPastas)
{
    const std::string arquivo = pasta / "px.cfg";
    // PARADOX takes Raiz and no password, so nothing is fed on stdin.
    const Saida saida = Roda(Real(), "--cria-conexao " + arquivo + " PARADOX Raiz=" + (pasta / "sis"));
    EXPECT_EQ(saida.codigo, 0) << saida.erros;
    // PATH is Raiz plus dados/, and a TMPBD folder is created under Raiz.
    EXPECT_EQ(ReadProfileString(arquivo, "Config", "PATH"), pasta / "sis/dados/");
    EXPECT_TRUE(std::filesystem::is_directory(pasta / "sis/TMPBD"));
}

} // namespace
