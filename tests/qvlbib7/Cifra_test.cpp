/*
 * Checks the RC4 cipher, the hex codec and the password-key helpers through their public
 * functions. The RC4 tests compare against fixed key, plaintext and ciphertext triples. They also
 * check that Rc4_Prepara refuses key lengths outside 1 to 256, and that enciphering twice with one
 * key gives back arbitrary bytes. The hex tests cover mixed-case digits, a dropped odd trailing
 * digit, and a bad pair that throws EConvertError without assigning a partial result. The key
 * tests pin the base key at 12 stable bytes and show that the password number enters the key as
 * six zero-filled digits.
 */
#include "qvlbib7/Chaves.h"
#include "qvlbib7/Erros.h"
#include "qvlbib7/Hex.h"
#include "qvlbib7/Rc4.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

TEST(Rc4, Vetores_publicados)
{
    struct Caso {
        const char* chave;
        const char* texto;
        const char* cifra;
    };
    for (const Caso& c : {Caso{"Key", "Plaintext", "BBF316E8D940AF0AD3"}, Caso{"Wiki", "pedia", "1021BF0420"},
                          Caso{"Secret", "Attack at dawn", "459448701A190F4FA514250A38D4"}}) {
        EXPECT_EQ(Hex_Codifica(Rc4_Texto(c.chave, c.texto)), c.cifra) << c.chave;
        // RC4 is symmetric, so applying the same keystream to the decoded cipher bytes must yield
        // the plaintext again.
        EXPECT_EQ(Rc4_Texto(c.chave, Hex_Decodifica(c.cifra)), c.texto) << c.chave;
    }
}

TEST(Rc4, Prepara_recusa_tamanhos_fora_de_1_a_256)
{
    const std::string chave(257, 'k');
    const auto* bytes = reinterpret_cast<const unsigned char*>(chave.data());
    Estado_Rc4 estado;
    // After Rc4_Limpa the permutation is all 0xFF; the check after the two refused calls shows
    // they left it that way.
    Rc4_Limpa(estado);
    EXPECT_FALSE(Rc4_Prepara(estado, bytes, 0));
    EXPECT_FALSE(Rc4_Prepara(estado, bytes, 257));
    EXPECT_TRUE(std::all_of(std::begin(estado.permutacao), std::end(estado.permutacao), [](auto b) { return b == 0xFF; }));
    // 256 and 1 are the inclusive bounds of the accepted range, and the 257-byte buffer serves
    // both calls.
    EXPECT_TRUE(Rc4_Prepara(estado, bytes, 256));
    EXPECT_TRUE(Rc4_Prepara(estado, bytes, 1));
}

TEST(Rc4, Texto_qualquer_byte_volta_ao_original)
{
    std::mt19937 gerador(7);
    for (std::size_t tamanho : {0u, 1u, 17u, 4096u}) {
        std::string dados(tamanho, '\0');
        for (char& c : dados)
            c = static_cast<char>(gerador());
        // The key holds a NUL and a 0xFF byte, so it is built with an explicit length of 7;
        // without the count the constructor would stop at the first NUL and give an empty key.
        const std::string chave("\0chave\xFF", 7);
        const std::string cifrado = Rc4_Texto(chave, dados);
        EXPECT_EQ(cifrado.size(), tamanho);
        // A 0-byte output always equals its input, and a 1-byte output can match by chance, so
        // change is only asserted past 16 bytes.
        if (tamanho > 16) {
            EXPECT_NE(cifrado, dados);
        }
        EXPECT_EQ(Rc4_Texto(chave, cifrado), dados);
    }
}

TEST(Rc4, Aplica_no_mesmo_lugar_reinicia_os_contadores)
{
    const std::string chave = "Key";
    Estado_Rc4 estado;
    Rc4_Prepara(estado, reinterpret_cast<const unsigned char*>(chave.data()), chave.size());
    unsigned char dados[] = "Plaintext";
    // Source and destination are the same buffer, so the keystream is applied in place; with key
    // "Key" the result must match the first published vector.
    Rc4_Aplica(estado, dados, dados, 9);
    // Only 9 bytes are encoded, which leaves out the terminating NUL of the array literal.
    EXPECT_EQ(Hex_Codifica(std::string_view(reinterpret_cast<char*>(dados), 9)), "BBF316E8D940AF0AD3");
}

TEST(Hex, Codifica_e_decodifica)
{
    EXPECT_EQ(Hex_Codifica("abc"), "616263");
    EXPECT_EQ(Hex_Codifica(std::string("\0\x0F\xFF", 3)), "000FFF");
    EXPECT_EQ(Hex_Codifica(""), "");
    EXPECT_EQ(Hex_Decodifica("616263"), "abc");
    // An odd trailing digit is dropped, so "616263F" decodes to the three bytes of "abc" and "F"
    // alone decodes to empty.
    EXPECT_EQ(Hex_Decodifica("616263F"), "abc");
    EXPECT_EQ(Hex_Decodifica("6a6B"), "jk");
    EXPECT_EQ(Hex_Decodifica("F"), "");
    std::string todos;
    for (int b = 0; b < 256; ++b)
        todos += static_cast<char>(b);
    // This round trip covers all 256 byte values, so every pair of digits 0-F is both produced and
    // parsed.
    EXPECT_EQ(Hex_Decodifica(Hex_Codifica(todos)), todos);
}

TEST(Hex, Par_invalido_da_erro_de_conversao_sem_resultado_parcial)
{
    struct Caso {
        std::string hex;
        std::string mensagem;
    };
    // Each message quotes the first bad pair behind a '$'. For example, "61626g" fails at its
    // third pair "6g", and "4142-1" fails at "-1".
    for (const Caso& c : {Caso{"6G", "'$6G' is not a valid integer value"},
                          Caso{"61626g", "'$6g' is not a valid integer value"},
                          Caso{"41 1", "'$ 1' is not a valid integer value"},
                          Caso{"4142-1", "'$-1' is not a valid integer value"}}) {
        // The value is pre-set so that any partial assignment from Hex_Decodifica would show at
        // the check after the catch.
        std::string saida = "intacto";
        try {
            saida = Hex_Decodifica(c.hex);
            ADD_FAILURE() << c.hex << " was accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.what(), c.mensagem);
        }
        EXPECT_EQ(saida, "intacto");
    }
}

TEST(Chaves, Chave_base_tem_12_bytes_e_e_estavel)
{
    EXPECT_EQ(Monta_Chave_Base().size(), 12u);
    // Two calls return equal keys, so the base key does not vary between calls.
    EXPECT_EQ(Monta_Chave_Base(), Monta_Chave_Base());
}

TEST(Chaves, Senha_ida_e_volta)
{
    // The cases include the empty password and one with a NUL, quotes, a backslash and a byte
    // above 127; that last one needs the explicit length 6.
    for (const std::string& senha : {std::string(), std::string("a"), std::string("masterkey"), std::string("s\0\"'\\\xE7", 6)}) {
        const std::string hex = Codifica_Senha(Numero_Chave_Senha, senha);
        // Each password byte becomes exactly two hex digits, so the output has no padding or
        // framing.
        EXPECT_EQ(hex.size(), 2 * senha.size());
        EXPECT_EQ(Decodifica_Senha(Numero_Chave_Senha, hex), senha);
    }
}

TEST(Chaves, O_numero_entra_na_chave_da_senha)
{
    EXPECT_NE(Codifica_Senha(1, "masterkey"), Codifica_Senha(2, "masterkey"));
    // Six zero-filled digits: 7 and 000007 are one key.
    EXPECT_EQ(Codifica_Senha(7, "x"), Hex_Codifica(Rc4_Texto(Monta_Chave_Base() + "000007", "x")));
}

TEST(Chaves, Senha_que_nao_e_hex_da_erro_de_conversao)
{
    // "ZZ" is not a hex pair, so the EConvertError from decoding reaches the caller.
    EXPECT_THROW(Decodifica_Senha(Numero_Chave_Senha, "ZZ"), EConvertError);
}
