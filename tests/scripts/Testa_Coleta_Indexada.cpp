// The indexed collection against a fresh read of the package per script, on random packages.
#include "Anfitriao_Roteirizado.h"
#include "Pacote_Teste.h"
#include "Tela_Gravada.h"
#include "app/Un_Dm_Runvex.h"
#include "qvlbib7/Textos.h"
#include "scripts/Executa_Scripts.h"
#include "scripts/Lista_Pacote.h"

#include <gtest/gtest.h>

#include <random>

namespace {

// Statements sent by the run under test, in order; Roda clears it before each run.
std::vector<std::string> enviados;

bool Executa_Gravando(const std::string& sql)
{
    enviados.push_back(sql);
    // Failures depend only on the statement: every statement whose size is a multiple of 3 fails,
    // with an Erro_Sql naming that size, so both collectors meet the same failures.
    if (sql.size() % 3 != 0)
        return true;
    Erro_Sql = "falhou " + std::to_string(sql.size());
    return false;
}

class Lista_Gravada : public Destino_Listagem {
public:
    // Only a reference is held, so the Tela_Gravada must outlive the listing.
    explicit Lista_Gravada(Tela_Gravada& tela) : tela_(tela) {}
    void Adiciona_Entrada(const std::string& entrada) override
    {
        // Each listed entry is added as checked; the test then unchecks about one in four at
        // random.
        tela_.entradas.push_back(entrada);
        tela_.marcadas.push_back(true);
    }
    void Define_Cabecalho(Campo_Cabecalho, const std::string&) override {}

private:
    Tela_Gravada& tela_;
};

std::string Numero(std::mt19937& sorteio, int maximo)
{
    // Draws a number from 0 to maximo and lays it out in the 10-character number field in one of
    // four ways.
    const std::string numero = std::to_string(std::uniform_int_distribution<int>(0, maximo)(sorteio));
    switch (sorteio() % 6) {
    case 0:
        return Ajusta_Tamanho(numero, 10); // left-aligned
    case 1:
        // Right-aligned with blanks; numero has one digit here, since maximo is at most 9.
        return std::string(10 - numero.size(), ' ') + numero;
    case 2:
        return Ajusta_Tamanho(" " + std::string(3, '0') + numero, 10); // zeros after a blank stay
    // Cases 3 to 5 all zero-fill, so half the draws use the zero-filled form.
    default:
        return Zeros_Esquerda(numero, 10);
    }
}

std::vector<std::string> Pacote_Aleatorio(std::mt19937& sorteio)
{
    // Between 1 and 8 titles, each numbered from 0 up to the script count, so numbers repeat and
    // some have no title.
    const int scripts = std::uniform_int_distribution<int>(1, 8)(sorteio);
    std::vector<std::string> linhas = {"@1Empresa", "@2 1.0", "@3hoje"};
    for (int s = 1; s <= scripts; ++s)
        linhas.push_back("#" + Numero(sorteio, scripts) + "Titulo " + std::to_string(s));
    const int corpo = std::uniform_int_distribution<int>(0, 40)(sorteio);
    for (int k = 0; k < corpo; ++k) {
        const unsigned sorte = sorteio() % 100;
        if (sorte < 60)
            linhas.push_back(Numero(sorteio, scripts + 1) + "sql " + std::to_string(k) +
                             (sorte % 7 == 0 ? " /* c */" : "") + (sorte % 11 == 0 ? " /* aberto" : ""));
        else if (sorte < 66)
            linhas.push_back("Todos");
        else if (sorte < 70)
            linhas.push_back(std::string());
        else if (sorte < 73)
            linhas.push_back("!" + std::string(sorte % 2 ? "XY" : "4")); // bad hex, or an odd digit
        else if (sorte < 78)
            linhas.push_back("abc" + std::to_string(k)); // a key that is not a number
        else if (sorte < 82)
            linhas.push_back("#" + Numero(sorteio, scripts) + "Outro titulo");
        else if (sorte < 85)
            linhas.push_back("@");
        else if (sorte < 88)
            linhas.push_back("0000000000zero"); // an empty key
        else
            linhas.push_back(Numero(sorteio, scripts) + "fim " + std::to_string(k));
    }
    // The three header lines stay on top while the rest is shuffled, so titles, statements and bad
    // lines interleave.
    std::shuffle(linhas.begin() + 3, linhas.end(), sorteio);
    return linhas;
}

struct Resultado {
    std::vector<std::string> eventos;
    std::vector<std::string> enviados;
    std::string resumo;
    std::string erro;
    bool operator==(const Resultado&) const = default;
};

Resultado Roda(const Tela_Gravada& base, Coletor_Scripts& coletor, const std::string& pacote)
{
    // Each run works on its own copy of the screen, so both collectors start from the same entries
    // and marks.
    Tela_Gravada tela = base;
    enviados.clear();
    Resultado resultado;
    try {
        // Destino_Pacote::Mantem is passed so that the package file is still there for the second
        // collector's run.
        Executa_Scripts(tela, coletor, pacote, std::chrono::milliseconds(0), Destino_Pacote::Mantem);
    } catch (const std::exception& erro) {
        // A stopping error is kept as its message so it can be compared between the two
        // collectors.
        resultado.erro = erro.what();
    }
    resultado.eventos = tela.eventos;
    resultado.enviados = enviados;
    resultado.resumo = tela.resumo;
    return resultado;
}

TEST(Coleta_Indexada, MesmosTextosLinhasEErrosQueALeituraLiteral)
{
    Reinicia_Dm_Runvex();
    Chave_Base = Monta_Chave_Base();
    Executa_Sql = Executa_Gravando;
    ScriptedDialogHost dialogos;
    Pasta_Temporaria pasta;
    const std::string pacote = pasta / "pacote.sql";
    std::mt19937 sorteio(20240611);
    int com_erro = 0;
    int com_status = 0;
    for (int rodada = 0; rodada < 400; ++rodada) {
        const auto linhas = Pacote_Aleatorio(sorteio);
        Grava_Pacote(pacote, linhas);
        Tela_Gravada tela;
        Lista_Gravada lista(tela);
        try {
            // The screen's entries come from listing the same package through Lista_Gravada.
            Lista_Pacote(pacote, Chave_Base, lista);
        } catch (const std::exception&) {
            // a bad line ends the listing; what was listed stays
        }
        for (std::size_t k = 0; k < tela.marcadas.size(); ++k)
            tela.marcadas[k] = sorteio() % 4 != 0;
        Coletor_Literal literal(pacote, Chave_Base);
        Coletor_Indexado indexado(pacote, Chave_Base);
        const Resultado esperado = Roda(tela, literal, pacote);
        const Resultado obtido = Roda(tela, indexado, pacote);
        // Any difference in events, sent statements, summary or error message fails the round, and
        // the round number plus the fixed seed lets it be replayed.
        ASSERT_EQ(obtido, esperado) << "rodada " << rodada;
        // These counters record rounds that stopped on an error and rounds that sent at least one
        // statement.
        com_erro += !esperado.erro.empty();
        com_status += !esperado.enviados.empty();
    }
    // The generator must reach both the stopping errors and the runs that complete.
    EXPECT_GT(com_erro, 40);
    EXPECT_GT(com_status, 40);
}

} // namespace
