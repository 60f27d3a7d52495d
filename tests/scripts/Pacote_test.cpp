/*
 * Checks package lines, where each plain line is RC4-enciphered under the base key on its own and
 * written as hex, one per line. Cifra_Linha and Decifrador_Linhas are compared with Rc4_Texto, and
 * the title, entry and key helpers are pinned on fixed cases. Lista_Pacote is run on files written
 * into a Pasta_Temporaria, with a Listagem collecting its entries and header fields. The listing
 * tests cover order, missing, empty and foreign-key packages, lines that are not hex, lowercase
 * hex, an odd digit, Ctrl-Z, a very long line and CR-only line ends.
 */
#include "Pacote_Teste.h"
#include "qvlbib7/Erros.h"
#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"

#include <gtest/gtest.h>

#include <random>

using Lista = std::vector<std::string>;

namespace {

Listagem Lista_Conteudo(const Pasta_Temporaria& pasta, const std::string& conteudo)
{
    Listagem listagem;
    // Grava writes the content under a fixed name and returns the path that Lista_Pacote opens.
    Lista_Pacote(pasta.Grava("ZiZedovid.sql", conteudo), Monta_Chave_Base(), listagem);
    return listagem;
}

} // namespace

TEST(Decifrador_Linhas, Igual_ao_Rc4_Texto_para_linhas_de_qualquer_tamanho)
{
    std::mt19937 gerador(42);
    const std::string chave = Monta_Chave_Base();
    // One decipherer and one output string are reused for every line. Each Decifra must therefore
    // restart the keystream and overwrite plain, not append to it.
    Decifrador_Linhas decifrador(chave);
    std::string plain;
    // Sizes go up and down, from empty to 70000 bytes, so leftovers from a longer line would show
    // in a shorter one.
    for (std::size_t tamanho : {0u, 5u, 1u, 300u, 12u, 70000u, 3u}) {
        std::string linha(tamanho, '\0');
        for (char& c : linha)
            c = static_cast<char>(gerador());
        const std::string hex = Cifra_Linha(chave, linha);
        EXPECT_EQ(hex, Hex_Codifica(Rc4_Texto(chave, linha)));
        decifrador.Decifra(hex, plain);
        EXPECT_EQ(plain, linha) << tamanho;
    }
}

TEST(Pacote, Linhas_com_o_mesmo_inicio_compartilham_o_inicio_do_hex)
{
    const std::string chave = Monta_Chave_Base();
    // The keystream restarts with each line, so equal first 10 plain characters give equal first
    // 20 hex digits.
    EXPECT_EQ(Cifra_Linha(chave, "0000000042CREATE").substr(0, 20), Cifra_Linha(chave, "0000000042DROP").substr(0, 20));
}

TEST(Pacote, Entradas_e_chaves)
{
    struct Caso {
        std::string titulo;
        std::string entrada;
        std::string chave;
    };
    // The 10 characters after '#' are the number. Leading zeros go, and the rest is padded to 10
    // columns before " - " and the title text. So "#0000000042Criar tabela" gives "42" plus 8
    // blanks, blanks before the number stay, and an all-zero number leaves 10 blanks and an empty
    // key.
    for (const Caso& c : {Caso{"#0000000042Criar tabela", "42         - Criar tabela", "42"},
                          Caso{"#42        X", "42         - X", "42"},
                          Caso{"#        42Y", "        42 - Y", "42"},
                          Caso{"#0000000042", "42         - ", "42"},
                          Caso{"#00042", "42         - ", "42"},
                          Caso{"#0000000000Zero", "           - Zero", ""},
                          Caso{"#", "           - ", ""}}) {
        EXPECT_EQ(Entrada_Titulo(c.titulo), c.entrada) << c.titulo;
        EXPECT_EQ(Chave_Entrada(Entrada_Titulo(c.titulo)), c.chave) << c.titulo;
    }
    // Chave_Linha reads the same 10-character field from a statement line and trims blanks on both
    // sides of the number; a line of just "42" is shorter than the field.
    for (const char* corpo : {"0000000042SELECT 1", "42        SELECT 1", "        42SELECT 1", "42"})
        EXPECT_EQ(Chave_Linha(corpo), "42") << corpo;
    EXPECT_EQ(Chave_Linha(" 000000042x"), "000000042"); // zeros after a blank stay
    // A line shorter than the field with no digits comes back whole.
    EXPECT_EQ(Chave_Linha("Todos"), "Todos");
}

TEST(Pacote, Classificacao_das_linhas)
{
    // '@' followed by 1, 2 or 3 marks the company, version and date lines. Anything else after
    // '@', and a '#' that is not in the first column, is Outra.
    EXPECT_EQ(Classifica_Linha("@1Quarvel"), Tipo_Linha::Empresa);
    EXPECT_EQ(Classifica_Linha("@2"), Tipo_Linha::Versao);
    EXPECT_EQ(Classifica_Linha("@3 12/12/2026"), Tipo_Linha::Data);
    EXPECT_EQ(Classifica_Linha("#0000000001T"), Tipo_Linha::Titulo);
    for (const char* outra : {"@", "@4x", "@#", "", "Todos", "0000000001SELECT", " #x"})
        EXPECT_EQ(Classifica_Linha(outra), Tipo_Linha::Outra) << outra;
}

TEST(Lista_Pacote, Cabecalho_e_entradas_na_ordem_do_arquivo)
{
    Pasta_Temporaria pasta;
    const Listagem l = Lista_Conteudo(pasta, Conteudo_Pacote({
                                                 "@1Primeira",
                                                 "#0000000002Segundo",
                                                 "0000000001CREATE TABLE T (A INT)",
                                                 "@2 01.02",
                                                 "",
                                                 "Todos",
                                                 "@",
                                                 "@9ignorado",
                                                 "#0000000001Primeiro",
                                                 "@1Quarvel",
                                                 "@3",
                                                 "#0000000002Repetido",
                                             }));
    EXPECT_EQ(l.entradas, (Lista{"Todos", "2          - Segundo", "1          - Primeiro", "2          - Repetido"}));
    EXPECT_EQ(l.cabecalho.at(Campo_Cabecalho::Empresa), "Quarvel");
    EXPECT_EQ(l.cabecalho.at(Campo_Cabecalho::Versao), " 01.02");
    EXPECT_EQ(l.cabecalho.at(Campo_Cabecalho::Data), "");
}

TEST(Lista_Pacote, Pacote_ausente_vazio_ou_de_outra_chave_lista_so_Todos)
{
    Pasta_Temporaria pasta;
    std::string outra_chave;
    for (const char* linha : {"@1Empresa", "#0000000001Titulo"})
        outra_chave += Cifra_Linha("outra chave!", linha) + "\r\n";
    for (const std::string& conteudo : {std::string(), std::string("\r\n\r\n"), outra_chave}) {
        const Listagem l = Lista_Conteudo(pasta, conteudo);
        EXPECT_EQ(l.entradas, Lista{"Todos"});
        EXPECT_EQ(l.cabecalho.size(), 3u);
        for (const auto& [campo, texto] : l.cabecalho)
            EXPECT_EQ(texto, "");
    }
    Listagem ausente;
    // A missing file is not an error; it lists the same as an empty one.
    Lista_Pacote(pasta / "nao-existe.sql", Monta_Chave_Base(), ausente);
    EXPECT_EQ(ausente.entradas, Lista{"Todos"});
    EXPECT_EQ(ausente.cabecalho.size(), 3u);
}

TEST(Lista_Pacote, Linha_que_nao_e_hex_para_a_listagem_ali)
{
    Pasta_Temporaria pasta;
    const std::string antes = Conteudo_Pacote({"@1Quarvel", "#0000000001Um"});
    const std::string depois = Conteudo_Pacote({"#0000000002Dois"});
    struct Caso {
        std::string ruim;
        std::string mensagem;
    };
    // A non-hex line stops the listing with EConvertError, whose message quotes the line's first
    // bad pair; for the binary line that is its first two bytes.
    for (const Caso& c : {Caso{"4142ZZ\r\n", "'$ZZ' is not a valid integer value"},
                          Caso{std::string("\x89PNG\0\x01", 6), "'$\x89P' is not a valid integer value"}}) {
        Listagem l;
        try {
            Lista_Pacote(pasta.Grava("p.sql", antes + c.ruim + depois), Monta_Chave_Base(), l);
            ADD_FAILURE() << "listed past a bad line";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), c.mensagem);
        }
        // Everything listed before the bad line stays in the destination, and nothing after it is
        // added.
        EXPECT_EQ(l.entradas, (Lista{"Todos", "1          - Um"}));
        EXPECT_EQ(l.cabecalho.at(Campo_Cabecalho::Empresa), "Quarvel");
    }
}

TEST(Lista_Pacote, Hex_minusculo_digito_impar_Ctrl_Z_e_linha_longa)
{
    Pasta_Temporaria pasta;
    const std::string chave = Monta_Chave_Base();
    std::string minusculo = Cifra_Linha(chave, "#0000000001Minusculo");
    for (char& c : minusculo)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // 5 MiB of plain text becomes about 10 MB of hex on one line, and the title after it must
    // still be found.
    const std::string longa = Cifra_Linha(chave, "0000000003" + std::string(5 * 1024 * 1024, 'x')); // 10 MB of hex
    // Lines may end in LF alone, and the odd "F" after the second line is dropped. Ctrl-Z (0x1A)
    // is taken as the end of the file, so the fourth title is never listed and its hex never
    // raises a conversion error.
    const std::string conteudo = minusculo + "\n" + Cifra_Linha(chave, "#0000000002Impar") + "F\n" + longa + "\r\n" +
                                 Cifra_Linha(chave, "#0000000003Depois da longa") + "\r\n\x1A" +
                                 Cifra_Linha(chave, "#0000000004Depois do Ctrl-Z") + "\r\n";
    const Listagem l = Lista_Conteudo(pasta, conteudo);
    EXPECT_EQ(l.entradas, (Lista{"Todos", "1          - Minusculo", "2          - Impar", "3          - Depois da longa"}));
}

TEST(Lista_Pacote, Linhas_terminadas_so_em_CR_formam_uma_linha_so)
{
    // A lone CR is dropped, so the whole file is one line: its first plain line still deciphers, the
    // rest is noise under the wrong keystream position.
    Pasta_Temporaria pasta;
    const std::string chave = Monta_Chave_Base();
    const Listagem l = Lista_Conteudo(pasta, Cifra_Linha(chave, "@1Quarvel") + "\r" + Cifra_Linha(chave, "#0000000001T") + "\r");
    EXPECT_EQ(l.entradas, Lista{"Todos"});
    // The Empresa field is the first line's 7 characters after "@1", followed by 12 bytes
    // deciphered from the second line's hex, one for each character of "#0000000001T".
    EXPECT_EQ(l.cabecalho.at(Campo_Cabecalho::Empresa).substr(0, 7), "Quarvel");
    EXPECT_EQ(l.cabecalho.at(Campo_Cabecalho::Empresa).size(), 7u + 12u);
}
