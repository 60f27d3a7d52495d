/*
 * Runs runvex-pacote as a subprocess inside a temporary folder and checks its three commands.
 * cifra enciphers a text file line by line, decifra prints a package back as text, and monta
 * builds a package from numbered .sql files. Results are compared with Conteudo_Pacote, with the
 * listing from Lista_Pacote, or with fragments of stderr. The failure cases also check that no
 * file was left behind or overwritten.
 */
#include "Pacote_Teste.h"
#include "Executa_Programa.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The arguments are taken by value so the program path can be put in front as argv[0].
Resultado_Programa Pacote(std::vector<std::string> argumentos, const std::string& entrada = "")
{
    argumentos.insert(argumentos.begin(), Programa("runvex-pacote"));
    return Executa_Programa(argumentos, entrada);
}

// The names are sorted because directory_iterator gives no fixed order.
std::vector<std::string> Arquivos(const Pasta_Temporaria& pasta)
{
    std::vector<std::string> nomes;
    for (const auto& entrada : std::filesystem::directory_iterator(pasta.Caminho()))
        nomes.push_back(entrada.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
}

} // namespace

TEST(runvex_pacote, Cifra_e_decifra_linha_a_linha)
{
    Pasta_Temporaria pasta;
    // The source mixes CR LF, a bare LF and an empty line, and holds a non-ASCII character, so
    // each line is kept as the text between line ends.
    const std::string fonte = pasta.Grava("fonte.txt", "@1Quarvel\r\n#0000000001Um\n\n0000000001SELECT 'ç' FROM T\r\n");
    const std::string pacote = pasta / "ZiZedovid.sql";
    const Resultado_Programa cifra = Pacote({"cifra", fonte, pacote});
    ASSERT_EQ(cifra.codigo, 0) << cifra.erro;
    // The package holds one enciphered line per source line, the empty one included, each ending
    // in CR LF whatever the source used.
    EXPECT_EQ(Le_Arquivo(pacote), Conteudo_Pacote({"@1Quarvel", "#0000000001Um", "", "0000000001SELECT 'ç' FROM T"}));

    const Resultado_Programa decifra = Pacote({"decifra", pacote});
    EXPECT_EQ(decifra.codigo, 0);
    EXPECT_EQ(decifra.saida, "@1Quarvel\n#0000000001Um\n\n0000000001SELECT 'ç' FROM T\n");
}

TEST(runvex_pacote, Decifra_para_na_linha_ruim_com_o_texto_do_erro)
{
    Pasta_Temporaria pasta;
    // A line that is not cipher output sits between two good ones.
    const std::string pacote = pasta.Grava("p.sql", Conteudo_Pacote({"@1A", "@2B"}) + "416G\r\n" + Conteudo_Pacote({"@3C"}));
    const Resultado_Programa r = Pacote({"decifra", pacote});
    EXPECT_NE(r.codigo, 0);
    // Lines before the bad one are already printed when decifra stops.
    EXPECT_EQ(r.saida, "@1A\n@2B\n");
    EXPECT_EQ(r.erro, "runvex-pacote: linha 3: '$6G' is not a valid integer value\n");
}

TEST(runvex_pacote, Monta_cabecalho_titulos_e_corpos_por_numero)
{
    Pasta_Temporaria pasta;
    std::filesystem::create_directory(pasta / "sql");
    // Only names ending in .sql, in either case, become scripts: the .txt file is skipped, and so
    // is the folder named like a script.
    pasta.Grava("sql/0042_criar_tabela.sql", "CREATE TABLE T (\r\n  A INT\r\n)\r\n");
    pasta.Grava("sql/7-Incluir_linha.SQL", "INSERT INTO T VALUES (1)\n");
    pasta.Grava("sql/leia-me.txt", "não é script");
    std::filesystem::create_directory(pasta / "sql/0099_pasta.sql");
    const std::string pacote = pasta / "pacote.sql";
    const Resultado_Programa r =
        Pacote({"monta", pasta / "sql", pacote, "--empresa", "Quarvel", "--versao=01.00.04", "--data", "12/12/2026"});
    ASSERT_EQ(r.codigo, 0) << r.erro;
    EXPECT_EQ(r.erro, "");
    // The header comes first, then the titles, then the bodies, each ordered by number (7 before
    // 42, not by name). A title is the file name after the number and separator, without the
    // extension and with underscores turned into blanks. Each body line carries the ten-digit
    // number and loses its CR.
    EXPECT_EQ(Pacote({"decifra", pacote}).saida, "@1Quarvel\n@201.00.04\n@312/12/2026\n"
                                                 "#0000000007Incluir linha\n#0000000042criar tabela\n"
                                                 "0000000007INSERT INTO T VALUES (1)\n"
                                                 "0000000042CREATE TABLE T (\n0000000042  A INT\n0000000042)\n");
    Listagem l;
    Lista_Pacote(pacote, Monta_Chave_Base(), l);
    EXPECT_EQ(l.entradas, (std::vector<std::string>{"Todos", "7          - Incluir linha", "42         - criar tabela"}));
}

TEST(runvex_pacote, Monta_avisa_comentario_de_linha_e_script_vazio)
{
    Pasta_Temporaria pasta;
    pasta.Grava("1_a.sql", "SELECT 1 -- um\nFROM T\n");
    pasta.Grava("2_b.sql", "\n  \n");
    const Resultado_Programa r =
        Pacote({"monta", pasta.Caminho(), pasta / "p.pkg", "--empresa", "E", "--versao", "V", "--data", "D"});
    // Both findings are only warnings: the package is still built and the code is 0.
    EXPECT_EQ(r.codigo, 0);
    EXPECT_NE(r.erro.find("1_a.sql: linha 1 tem '--'"), std::string::npos) << r.erro;
    EXPECT_NE(r.erro.find("2_b.sql: script vazio"), std::string::npos) << r.erro;
}

TEST(runvex_pacote, Falhas_claras_sem_pacote_pela_metade)
{
    Pasta_Temporaria pasta;
    std::filesystem::create_directory(pasta / "repetidos");
    pasta.Grava("repetidos/1_a.sql", "x");
    pasta.Grava("repetidos/001_b.sql", "y");
    std::filesystem::create_directory(pasta / "sem_numero");
    pasta.Grava("sem_numero/criar.sql", "x");
    std::filesystem::create_directory(pasta / "zero");
    pasta.Grava("zero/0000_a.sql", "x");
    std::filesystem::create_directory(pasta / "longo");
    pasta.Grava("longo/12345678901_a.sql", "x");
    std::filesystem::create_directory(pasta / "vazia");
    const std::string existente = pasta.Grava("existente.sql", "antigo");
    // The fixtures are one folder per failing monta case, a package that must survive, and a
    // source file for cifra.
    const std::string fonte = pasta.Grava("fonte.txt", "@1novo\n");

    struct Caso {
        std::vector<std::string> argumentos;
        int codigo;
        std::string erro;
    };
    const std::vector<std::string> cabecalho = {"--empresa", "E", "--versao", "V", "--data", "D"};
    auto monta = [&](const std::string& origem) {
        std::vector<std::string> a = {"monta", pasta / origem, pasta / "novo.sql"};
        a.insert(a.end(), cabecalho.begin(), cabecalho.end());
        return a;
    };
    // Code 1 is a failure of the work and code 2 a bad command line, and each case only needs its
    // message fragment somewhere in stderr.
    for (const Caso& c : {
             Caso{monta("repetidos"), 1, "número de script repetido (1)"},
             Caso{monta("sem_numero"), 1, "o nome do script não começa pelo número"},
             Caso{monta("zero"), 1, "número de script fora de 1 a 9999999999"},
             Caso{monta("longo"), 1, "número de script fora de 1 a 9999999999"},
             Caso{monta("vazia"), 1, "nenhum arquivo .sql em"},
             Caso{monta("nao-existe"), 1, "pasta não encontrada"},
             Caso{{"monta", pasta / "vazia", pasta / "novo.sql"}, 2, "monta precisa de --empresa"},
             Caso{{"cifra", fonte, existente}, 1, "o pacote já existe"},
             Caso{{"cifra", pasta / "nao-existe.txt", pasta / "novo.sql"}, 1, "não foi possível ler"},
             Caso{{"cifra", fonte, pasta / "sem-pasta/novo.sql"}, 1, "não foi possível gravar"},
             Caso{{"decifra", pasta / "nao-existe.sql"}, 1, "não foi possível ler"},
             Caso{{"embaralha"}, 2, "comando ou argumentos inválidos: embaralha"},
             Caso{{"cifra", fonte}, 2, "comando ou argumentos inválidos: cifra"},
             Caso{{"decifra", "--forca", existente}, 2, "opção desconhecida: --forca"},
         }) {
        const Resultado_Programa r = Pacote(c.argumentos);
        EXPECT_EQ(r.codigo, c.codigo) << c.erro;
        EXPECT_NE(r.erro.find(c.erro), std::string::npos) << r.erro;
    }
    EXPECT_EQ(Le_Arquivo(existente), "antigo");
    // No failing case left a novo.sql or any other new entry in the folder.
    EXPECT_EQ(Arquivos(pasta), (std::vector<std::string>{"existente.sql", "fonte.txt", "longo", "repetidos",
                                                         "sem_numero", "vazia", "zero"}));

    // --sobrescrever is what lets cifra replace an existing package.
    ASSERT_EQ(Pacote({"cifra", fonte, existente, "--sobrescrever"}).codigo, 0);
    EXPECT_EQ(Pacote({"decifra", existente}).saida, "@1novo\n");
}

TEST(runvex_pacote, Ajuda)
{
    const Resultado_Programa r = Pacote({"--help"});
    EXPECT_EQ(r.codigo, 0);
    EXPECT_NE(r.saida.find("runvex-pacote monta PASTA PACOTE --empresa E --versao V --data D"), std::string::npos);
}
