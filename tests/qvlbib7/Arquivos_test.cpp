/*
 * Tests the line reader behind Abre_Texto, Fim_Texto, Le_Linha and Fecha_Texto, together with the
 * mask-based deletion of Apaga_Arquivos and its matcher Combina_Mascara. The reader is used as
 * open, then test for end and read a line until the end, then close. The cases cover line-end
 * rules, lines longer than the buffer and the errors raised on a file that is not open. The
 * deletion cases cover which names a mask removes and that a mask without matches is no error.
 */
#include "Pasta_Temporaria.h"
#include "qvlbib7/Apaga_Arquivos.h"
#include "qvlbib7/Arquivo_Texto.h"
#include "qvlbib7/Erros.h"
#include "qvlbib7/Processo.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace {

// Reads every line through the same open, test-end, read and close sequence that callers use.
std::vector<std::string> Linhas(const std::string& caminho)
{
    Arquivo_Texto arquivo;
    EXPECT_TRUE(Abre_Texto(arquivo, caminho));
    std::vector<std::string> linhas;
    std::string linha;
    while (!Fim_Texto(arquivo)) {
        Le_Linha(arquivo, linha);
        linhas.push_back(linha);
    }
    Fecha_Texto(arquivo);
    return linhas;
}

using Lista = std::vector<std::string>;

} // namespace

TEST(Arquivo_Texto, Regras_de_linha)
{
    // A line of tamanho_buffer - 1 bytes puts its CR as the buffer's last byte and the LF at the
    // start of the next fill.
    const std::string borda(Arquivo_Texto::tamanho_buffer - 1, 'x');
    struct Caso {
        std::string conteudo;
        Lista linhas;
    };
    // A final newline adds no empty line, but "a\n\n" gives one. A CR that is not before LF is
    // dropped. Ctrl-Z ends the file, and a NUL byte stays in the line.
    const Caso casos[] = {
        {"", {}},
        {"a\r\nb\nc", {"a", "b", "c"}},
        {"a\n\n", {"a", ""}},
        {"a\rb\r\n", {"ab"}},   // a lone CR is dropped
        {"a\r", {"a"}},         // also at the very end
        {"a\r\r\nb", {"a", "b"}},
        {"a\nb\x1A" "c\nd\n", {"a", "b"}}, // Ctrl-Z ends the file
        {"\x1A" "a\n", {}},
        {borda + "\r\nyy", {borda, "yy"}}, // CR LF split by the buffer's end
        {borda + "\ryy\n", {borda + "yy"}},
        {std::string("n\0l\n", 4), {std::string("n\0l", 3)}},
    };
    Pasta_Temporaria pasta;
    for (const Caso& c : casos)
        EXPECT_EQ(Linhas(pasta.Grava("t.txt", c.conteudo)), c.linhas) << testing::PrintToString(c.conteudo);
}

TEST(Arquivo_Texto, Linha_de_10_MB)
{
    Pasta_Temporaria pasta;
    // 10 MiB is far above the buffer, so one line spans many fills.
    const std::string longa(10 * 1024 * 1024, 'L');
    EXPECT_EQ(Linhas(pasta.Grava("longa.txt", "a\n" + longa + "\r\nz")), (Lista{"a", longa, "z"}));
}

TEST(Arquivo_Texto, Abre_recusa_arquivo_ausente_e_pasta)
{
    Pasta_Temporaria pasta;
    Arquivo_Texto arquivo;
    EXPECT_FALSE(Abre_Texto(arquivo, pasta / "nao-existe.sql"));
    // A folder is refused like a missing file, and the buffer stays null.
    EXPECT_FALSE(Abre_Texto(arquivo, pasta.Caminho()));
    EXPECT_EQ(arquivo.buffer, nullptr);
}

TEST(Arquivo_Texto, Uso_sem_abrir_da_erro_de_entrada_e_saida)
{
    Pasta_Temporaria pasta;
    Arquivo_Texto arquivo;
    // After the failed open every call throws EInOutError saying "file not open". Closing twice
    // throws as well.
    Abre_Texto(arquivo, pasta / "nao-existe.sql");
    std::string linha;
    EXPECT_THROW(Fim_Texto(arquivo), EInOutError);
    EXPECT_THROW(Le_Linha(arquivo, linha), EInOutError);
    EXPECT_THROW(Fecha_Texto(arquivo), EInOutError);
    try {
        Fim_Texto(arquivo);
    } catch (const EInOutError& e) {
        EXPECT_NE(std::string(e.what()).find("file not open"), std::string::npos) << e.what();
    }

    ASSERT_TRUE(Abre_Texto(arquivo, pasta.Grava("a.txt", "x\n")));
    Fecha_Texto(arquivo);
    EXPECT_THROW(Fecha_Texto(arquivo), EInOutError);
}

TEST(Apaga_Arquivos, Mascara_apaga_arquivos_e_deixa_pastas)
{
    Pasta_Temporaria pasta;
    for (const char* nome : {"a.sql", "b.sql", ".oculto.sql", "c.txt", "sql"})
        pasta.Grava(nome, "x");
    std::filesystem::create_directory(pasta / "d.sql");
    // Even the read-only file and the hidden one are matched and deleted. The folder "d.sql" and
    // the name "sql" are kept.
    std::filesystem::permissions(pasta / "b.sql", std::filesystem::perms::owner_read);

    int mensagens = 0;
    // Define_Processa_Mensagens returns the previous handler, which is put back afterwards. Three
    // files are deleted, and the counter sees three calls.
    auto anterior = Define_Processa_Mensagens([&] { ++mensagens; });
    Apaga_Arquivos(pasta / "*.sql");
    Define_Processa_Mensagens(anterior);

    for (const char* nome : {"a.sql", "b.sql", ".oculto.sql"})
        EXPECT_FALSE(std::filesystem::exists(pasta / nome)) << nome;
    for (const char* nome : {"c.txt", "sql", "d.sql"})
        EXPECT_TRUE(std::filesystem::exists(pasta / nome)) << nome;
    EXPECT_EQ(mensagens, 3);
}

TEST(Apaga_Arquivos, Caminho_simples_e_mascara_sem_resultado)
{
    Pasta_Temporaria pasta;
    pasta.Grava("exec_script.exe", "x");
    pasta.Grava("pacote[1].sql", "x");
    // A path without wildcards deletes just that file, and brackets are literal. A mask with no
    // match or a missing folder is not an error.
    Apaga_Arquivos(pasta / "exec_script.exe");
    Apaga_Arquivos(pasta / "pacote[1].sql");
    Apaga_Arquivos(pasta / "nada*.zip");
    Apaga_Arquivos(pasta / "sem-pasta/x.sql");
    EXPECT_TRUE(std::filesystem::is_empty(pasta.Caminho()));
}

TEST(Apaga_Arquivos, Curingas)
{
    struct Caso {
        const char* mascara;
        const char* nome;
        bool combina;
    };
    // "*" matches any run including an empty one, "?" matches exactly one character, and case
    // matters. Brackets match themselves.
    for (const Caso& c : {Caso{"*", "x", true}, Caso{"*.sql", "a.sql", true}, Caso{"*.sql", "a.sqlx", false},
                          Caso{"?.sql", "ab.sql", false}, Caso{"a*b*c", "aXbYbZc", true}, Caso{"a*b", "a", false},
                          Caso{"**", "", true}, Caso{"A.SQL", "a.sql", false}, Caso{"[1].sql", "[1].sql", true}})
        EXPECT_EQ(Combina_Mascara(c.mascara, c.nome), c.combina) << c.mascara << " " << c.nome;
}
