/*
 * Checks two text helpers: Marcadores_Parametros, which finds ":name" parameter markers in SQL,
 * and the name=value lookup and replace of TStrings.
 */
#include "platform/acesso/Parametros_Acesso.h"

#include <gtest/gtest.h>

namespace {

// Names come in order of first appearance, and a repeat differing only in case (":A" after ":a")
// is not added again. Markers inside quotes, the doubled apostrophe of 'it''s', a "::" cast, a
// lone final colon and an unclosed quote yield no names.
TEST(Marcadores, NomesForaDeAspasUmaVezCada)
{
    const struct {
        const char* texto;
        std::vector<std::string> nomes;
    } casos[] = {
        {"SELECT * FROM T WHERE A = :a AND B = :B_2 OR C = :A", {"a", "B_2"}},
        {"INSERT INTO T VALUES ('12:30', \"x:y\", 'it''s :nao')", {}},
        {"SELECT X::INTEGER, :", {}},
        {"SELECT ':' || :fim", {"fim"}},
        {"SELECT 'sem fim :nao", {}},
        {"UPDATE T SET A=:1", {"1"}},
    };
    for (const auto& caso : casos)
        EXPECT_EQ(Marcadores_Parametros(caso.texto), caso.nomes) << caso.texto;
}

// Names match without regard to case, but blanks count: "LOCAL SHARE " matches and its value keeps
// the leading blank. Substitui returns false when no name matches, and on success it writes the
// name as given ("VAZIO=x").
TEST(Parametros, NomeComBrancosSemDiferencaDeCaixa)
{
    TStrings lista;
    lista.Add("DataBase=ALIAS");
    lista.Add("LOCAL SHARE = TRUE");
    lista.Add("Vazio=");
    EXPECT_EQ(lista.Values("database"), "ALIAS");
    EXPECT_EQ(lista.Values("LOCAL SHARE"), "");
    EXPECT_EQ(lista.Values("local share "), " TRUE");
    EXPECT_FALSE(lista.Substitui("LOCAL SHARE", "FALSE"));
    EXPECT_TRUE(lista.Substitui("VAZIO", "x"));
    EXPECT_EQ(lista.Linhas(), (std::vector<std::string>{"DataBase=ALIAS", "LOCAL SHARE = TRUE", "VAZIO=x"}));
}

} // namespace
