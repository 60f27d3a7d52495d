/*
 * Pins the text helpers' edge cases: padding and cutting to a fixed width, zero-filling,
 * leading-zero removal, removal of selected characters, blanking in place, and trimming of control
 * codes.
 */
#include "qvlbib7/Textos.h"

#include <gtest/gtest.h>

TEST(Textos, Inclui_Barra)
{
    // An empty path gets a lone slash, and an existing trailing slash is not doubled.
    EXPECT_EQ(Inclui_Barra(""), "/");
    EXPECT_EQ(Inclui_Barra("/srv/sis"), "/srv/sis/");
    EXPECT_EQ(Inclui_Barra("/srv/sis/"), "/srv/sis/");
}

TEST(Textos, Ajusta_Tamanho)
{
    EXPECT_EQ(Ajusta_Tamanho("12", 10), "12        ");
    EXPECT_EQ(Ajusta_Tamanho("123456789012", 10), "1234567890");
    EXPECT_EQ(Ajusta_Tamanho("", 3), "   ");
    EXPECT_EQ(Ajusta_Tamanho("abc", 0), "");
}

TEST(Textos, Zeros_Esquerda)
{
    EXPECT_EQ(Zeros_Esquerda("7", 6), "000007");
    // Longer input is cut to its first six characters, not its last.
    EXPECT_EQ(Zeros_Esquerda("1234567", 6), "123456");
    // When padding is needed, inner blanks become zeros too, so "1 2" gives "000102" rather than
    // "0001 2".
    EXPECT_EQ(Zeros_Esquerda("1 2", 6), "000102");
    // Not lengthened, so the blank stays.
    EXPECT_EQ(Zeros_Esquerda("1 2456", 6), "1 2456");
    EXPECT_EQ(Zeros_Esquerda("", 3), "000");
}

TEST(Textos, Remove_Zeros)
{
    EXPECT_EQ(Remove_Zeros("0000000120"), "120");
    EXPECT_EQ(Remove_Zeros("0000000000"), "");
    // A leading blank stops the zero stripping, so the text comes back unchanged.
    EXPECT_EQ(Remove_Zeros(" 0042"), " 0042");
    EXPECT_EQ(Remove_Zeros(""), "");
}

TEST(Textos, Filtra_Erro_remove_so_os_quatro_caracteres)
{
    const std::string mensagem =
        std::string("Table \"CLIENTES\" can't be opened at C:\\DADOS\\BASE.FDB\r\nline 2\t") + '\0' + "end";
    // Double quotes, apostrophes, backslashes and the NUL are removed, while CR, LF and tab stay.
    EXPECT_EQ(Filtra_Erro(mensagem), "Table CLIENTES cant be opened at C:DADOSBASE.FDB\r\nline 2\tend");
}

TEST(Textos, Remove_Caracteres_mantem_a_ordem)
{
    Conjunto_Caracteres vogais;
    for (char c : std::string("aeiou"))
        vogais.set(static_cast<unsigned char>(c));
    // 0xE9 is set by its unsigned value, matching the unsigned-char indexing used for the ASCII
    // vowels above.
    vogais.set(0xE9);
    EXPECT_EQ(Remove_Caracteres("caf\xE9 com leite", vogais), "cf cm lt");
}

TEST(Textos, Limpa_Texto_mantem_o_tamanho)
{
    std::string segredo("s3nh\0a", 6);
    Limpa_Texto(segredo);
    // Every character, the embedded NUL included, becomes a blank, and the length stays 6.
    EXPECT_EQ(segredo, "      ");
}

TEST(Textos, Apara_e_Em_Branco)
{
    // Codes up to 32 are trimmed at both ends, including tab, CR, LF and 0x1F, while the inner
    // blank is kept.
    EXPECT_EQ(Apara(" \t\r\nabc d\x1f "), "abc d");
    EXPECT_EQ(Apara("\xA0x\xA0"), "\xA0x\xA0"); // codes above 32 stay
    // 0x01 is below 32, so under the same rule the text counts as blank.
    EXPECT_TRUE(Em_Branco(" \t\x01"));
    EXPECT_FALSE(Em_Branco(" . "));
}
