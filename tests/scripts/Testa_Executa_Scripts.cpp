/*
 * Runs Executa_Scripts and Visualiza_Scripts on small packages and checks what reaches the
 * database, the status list, the view, the summary and the package file. In SetUp, the Executor
 * fixture resets module state and sets the base key. It then points Executa_Sql at a recorder that
 * fails statements containing FALHA. Each run builds a new Coletor_Indexado over the package path.
 * Separate tests pin remove_comentarios and Numero_Chave, and the last tests check the dialogs
 * shown when the package is missing.
 */
#include "Anfitriao_Roteirizado.h"
#include "Pacote_Teste.h"
#include "Tela_Gravada.h"
#include "app/Un_Dm_Runvex.h"
#include "qvlbib7/Erros.h"
#include "scripts/Executa_Scripts.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> enviados;

// Fails every statement that mentions FALHA, with a message that needs filtering elsewhere.
bool Executa_Gravando(const std::string& sql)
{
    enviados.push_back(sql);
    if (sql.find("FALHA") == std::string::npos)
        return true;
    Erro_Sql = "tabela inexistente";
    return false;
}

class Executor : public testing::Test {
protected:
    void SetUp() override
    {
        // Module state is reset before the key and executor are set, and enviados is cleared, so
        // no test sees another test's statements.
        Reinicia_Dm_Runvex();
        Chave_Base = Monta_Chave_Base();
        Executa_Sql = Executa_Gravando;
        enviados.clear();
        pacote = pasta / "pacote.sql";
    }
    Contagem_Execucao Roda()
    {
        // A new collector per run, over the package as it is when Roda is called.
        Coletor_Indexado coletor(pacote, Chave_Base);
        // No Destino_Pacote is given here, and in these tests a completed run deletes the package.
        return Executa_Scripts(tela, coletor, pacote, std::chrono::milliseconds(0));
    }

    Pasta_Temporaria pasta;
    std::string pacote;
    Tela_Gravada tela;
    ScriptedDialogHost dialogos;
};

const std::string Entrada_1 = "1          - Primeiro";
const std::string Entrada_2 = "2          - Segundo";

TEST(Remove_Comentarios, CasosDaRegra)
{
    const struct {
        const char* texto;
        const char* esperado;
    } casos[] = {
        {"select 1", "select 1"},
        {"a /* x */ b", "a  b"},
        {"a/*/b*/c", "ab*/c"},                   // the star may be shared: "/*/" is a whole comment
        {"a /* x /* y */ z */ b", "a  z */ b"},  // no nesting
        {"a -- c /* d */ e", "a -- c  e"},       // line comments stay
        {"'/* lit */' x", "'' x"},               // quotes are not looked at
        {"a /* sem fim", "a "},                  // unterminated: the rest goes
        {"/**/", ""},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(remove_comentarios(caso.texto), caso.esperado) << caso.texto;
}

TEST(Numero_Chave, DecimalEmTrintaEDoisBits)
{
    EXPECT_EQ(Numero_Chave("42"), 42);
    EXPECT_EQ(Numero_Chave("+7"), 7);
    EXPECT_EQ(Numero_Chave("-3"), -3);
    EXPECT_EQ(Numero_Chave("2147483647"), 2147483647);
    // Numero_Chave takes plain decimal with one optional sign, within a signed 32-bit int, so
    // 2147483648 fails one past the top. Blanks, '$' hex, stray letters, a second sign and the
    // empty string fail too, with the input quoted.
    for (const char* ruim : {"", "x1", "1x", "1 2", "+-1", "2147483648", "$1F"}) {
        try {
            Numero_Chave(ruim);
            ADD_FAILURE() << ruim;
        } catch (const EConvertError& erro) {
            EXPECT_EQ(std::string(erro.what()), "'" + std::string(ruim) + "' is not a valid integer value");
        }
    }
}

TEST_F(Executor, PrimeiroFalhaSegundoPassaResumoEPacoteApagado)
{
    // Script 1's two lines are sent as one statement. Comments are removed, and each body is
    // followed by a blank before the next is appended, which gives "insert FALHA" + " " + "
    // values" + " ".
    Grava_Pacote(pacote, {"@1Empresa", "#0000000001Primeiro", "#0000000002Segundo", "0000000001insert FALHA",
                          "0000000001  /* nota */ values", "0000000002create table t (a int)"});
    tela.Marca({"Todos", Entrada_1, Entrada_2});
    const Contagem_Execucao contagem = Roda();
    EXPECT_EQ(contagem.ok, 1);
    EXPECT_EQ(contagem.falhas, 1);
    // A failed script is shown unchecked with Erro_Sql appended, and a passed one is shown checked
    // with OK.
    EXPECT_EQ(tela.status, (std::vector<std::string>{"[ ] Script : " + Entrada_1 + "... Erro - tabela inexistente",
                                                     "[v] Script : " + Entrada_2 + "... OK"}));
    EXPECT_EQ(enviados, (std::vector<std::string>{"insert FALHA    values ", "create table t (a int) "}));
    EXPECT_EQ(tela.resumo, "Arquivo de Scripts Executados!\rTotal     : 2\rOk        : 1\rFalharam  : 1");
    // The package is deleted after the run even though one script failed.
    EXPECT_FALSE(std::filesystem::exists(pacote));
    EXPECT_TRUE(tela.visualizacao.empty());
}

TEST_F(Executor, NadaMarcadoAindaApagaOPacote)
{
    Grava_Pacote(pacote, {"#0000000001Primeiro", "0000000001select 1"});
    tela.Marca({"Todos", Entrada_1}, false);
    tela.marcadas[0] = true; // "Todos" alone runs nothing
    Roda();
    EXPECT_TRUE(enviados.empty());
    EXPECT_EQ(tela.resumo, "Arquivo de Scripts Executados!\rTotal     : 0\rOk        : 0\rFalharam  : 0");
    EXPECT_FALSE(std::filesystem::exists(pacote));
}

TEST_F(Executor, CorpoEmBrancoNaoEnviadoNemContado)
{
    // A body of only blanks is neither sent nor given a status line.
    Grava_Pacote(pacote, {"0000000001   ", "0000000002select 2"});
    tela.Marca({"Todos", Entrada_1, Entrada_2});
    Roda();
    EXPECT_EQ(enviados, std::vector<std::string>{"select 2 "});
    EXPECT_EQ(tela.status.size(), 1u);
}

TEST_F(Executor, LinhaDeNumeroMaiorEncerraALeitura)
{
    Grava_Pacote(pacote, {"0000000001a", "Todos", "@9x", "0000000002b", "0000000001c", "0000000002d"});
    tela.Marca({"Todos", Entrada_1, Entrada_2});
    Roda();
    EXPECT_EQ(enviados, (std::vector<std::string>{"a ", "b d "}));
}

TEST_F(Executor, ErroDeConversaoParaAExecucaoSemResumoNemApagar)
{
    // The bad line is met while script 2 is read. Its "b" is still in the view and script 1's
    // status is the only one. The throw leaves no summary and keeps the package.
    Grava_Pacote(pacote, {"0000000001a", "0000000002b", "!ZZ", "0000000003c"});
    tela.Marca({"Todos", Entrada_1, Entrada_2});
    try {
        Roda();
        FAIL();
    } catch (const EConvertError& erro) {
        EXPECT_EQ(std::string(erro.what()), "'$ZZ' is not a valid integer value");
    }
    EXPECT_EQ(tela.status.size(), 1u);
    EXPECT_EQ(tela.visualizacao, std::vector<std::string>{"b"});
    EXPECT_TRUE(tela.resumo.empty());
    EXPECT_TRUE(std::filesystem::exists(pacote));
}

TEST_F(Executor, PacoteAusenteParaNoPrimeiroScript)
{
    tela.Marca({"Todos", Entrada_1});
    // Without the file, the first checked script fails with EInOutError before any summary is
    // shown.
    EXPECT_THROW(Roda(), EInOutError);
    EXPECT_TRUE(tela.resumo.empty());
}

TEST_F(Executor, VisualizaTodosPrimeiroDepoisCadaScript)
{
    Grava_Pacote(pacote, {"#0000000001Primeiro", "0000000002b", "Todos", "0000000001a", "0000000001a2"});
    tela.Marca({"Todos", Entrada_1, Entrada_2});
    tela.marcadas[2] = false;
    Visualiza_Scripts(tela, pacote, Chave_Base);
    EXPECT_EQ(tela.visualizacao,
              (std::vector<std::string>{"Todos", "", "", "", "", Entrada_1, "", "a", "a2", "", ""}));
}

TEST_F(Executor, VisualizaSemPacoteAvisa)
{
    tela.Marca({"Todos"});
    Visualiza_Scripts(tela, pacote, Chave_Base);
    // A missing package gives one information dialog and leaves the view empty.
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].legenda, "Mensagem de Informação");
    EXPECT_EQ(dialogos.mostrados[0].texto,
              "O scrtip já foi executado e o mesmo já foi apagado.\rImpossível de visualiza - lo!");
    EXPECT_TRUE(tela.visualizacao.empty());
}

TEST_F(Executor, SemPacoteODesconectaEEncerra)
{
    // A lambda without captures can still reach a static local, which lets it count the calls to
    // Desconecta_Banco.
    static int desconexoes = 0;
    Desconecta_Banco = [] { ++desconexoes; };
    Finalizacao_Capturada finalizacao;
    // With no package, Confere_Pacote disconnects once, shows one dialog and ends the process,
    // which the capture turns into Processo_Finalizado.
    EXPECT_THROW(Confere_Pacote(pacote), Processo_Finalizado);
    EXPECT_EQ(desconexoes, 1);
    ASSERT_EQ(dialogos.mostrados.size(), 1u);
    EXPECT_EQ(dialogos.mostrados[0].texto, "O script de atualização não se encontra no diretório. Impossível "
                                           "executar script.\rA aplicação será finalizada.");
}

} // namespace
