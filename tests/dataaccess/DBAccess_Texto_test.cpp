// Statement text, parameters and macros with the framework's scanner.
#include "Driver_Roteirizado.h"

#include <gtest/gtest.h>

namespace {

std::vector<std::string> Nomes(TDAParams& params)
{
    std::vector<std::string> n;
    for (std::size_t i = 0; i < params.Count(); ++i)
        n.push_back(params[i].Name);
    return n;
}

std::vector<std::string> Nomes(const TMacros& macros)
{
    std::vector<std::string> n;
    for (const auto& m : macros.Items())
        n.push_back(m.Name);
    return n;
}

// A query whose text is set the way the back-ends set it: Clear, then Add.
struct Consulta {
    Roteiro roteiro;
    TScriptedQuery q;
    void Texto(const std::string& sql)
    {
        q.SQL().Clear();
        q.SQL().Add(sql);
    }
    const std::string& Comando() { return q.Comando().SQL(); }
};

} // namespace

TEST(DBAccessText, TrailingBlanksAreRemovedBeforeMacrosExpand)
{
    Consulta c;
    c.Texto("select * from t where a = '&x' &m");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"m"}));
    // The blank before the reference stays; the reference inside the literal stays.
    EXPECT_EQ(c.q.SQLObject().FinalText(), "select * from t where a = '&x' ");
    EXPECT_EQ(c.Comando(), "select * from t where a = '&x' ");
}

TEST(DBAccessText, TwoAmpersandsHoldNoMacro)
{
    Consulta c;
    c.Texto("select &&a from t");
    EXPECT_TRUE(c.q.Macros().Empty());
    EXPECT_EQ(c.Comando(), "select &&a from t");
    // With a macro elsewhere the pair and the name still stay.
    c.Texto("select &&a, &b from t");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"b"}));
    EXPECT_EQ(c.Comando(), "select &&a,  from t");
}

TEST(DBAccessText, TrailingLineBreaksTabsAndBlanksAreLost)
{
    Consulta c;
    c.Texto("update t set a = 1\r\n\t \n");
    EXPECT_EQ(c.Comando(), "update t set a = 1");
    c.q.SQL().Add("  ");
    EXPECT_EQ(c.Comando(), "update t set a = 1");
    c.q.SQL().Add("where b = 2");
    EXPECT_EQ(c.Comando(), "update t set a = 1\r\n\t \n\n  \nwhere b = 2");
}

TEST(DBAccessText, SameParameterTwiceGivesTwoParameters)
{
    Consulta c;
    c.Texto("update t set a = :p where b = :P");
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"p", "P"}));
    EXPECT_EQ(c.Comando(), "update t set a = ? where b = ?");
    ASSERT_EQ(c.q.Comando().Params().size(), 2u);
    EXPECT_EQ(c.q.Comando().Params()[0]->Name, "p");
}

TEST(DBAccessText, FormFeedRaisesWhenSQLIsSet)
{
    Consulta c;
    try {
        c.Texto("select\fa from t");
        FAIL();
    } catch (const EParserError& e) {
        EXPECT_EQ(std::string(e.what()), "Parser: The unknown symbol '\f'  $000C");
    }
    // A trailing form feed is trimmed before anything is scanned.
    EXPECT_NO_THROW(c.Texto("select a from t\f"));
    EXPECT_EQ(c.Comando(), "select a from t");
    // Inside a literal or a comment it is not classified.
    EXPECT_NO_THROW(c.Texto("select '\f' /*\f*/ from t"));
}

TEST(DBAccessText, AccentedNamesAreIdentifiers)
{
    Consulta c;
    c.Texto("select &a\xE7\xE3o from t where pre\xE7o = :pre\xE7o");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"a\xE7\xE3o"}));
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"pre\xE7o"}));
    EXPECT_EQ(c.Comando(), "select  from t where pre\xE7o = ?");
}

TEST(DBAccessText, ColonsThatAreNoParameters)
{
    Consulta c;
    c.Texto("a := 1; b::int; c : d; ':x' /* :y */ // :z\n:");
    EXPECT_TRUE(c.q.Params().Empty());
    EXPECT_EQ(c.Comando(), "a := 1; b::int; c : d; ':x' /* :y */ // :z\n:");
    c.Texto("x = \":q\"");
    EXPECT_TRUE(c.q.Params().Empty());
}

TEST(DBAccessText, ParameterKinds)
{
    Consulta c;
    // Identifier, number, keyword (in upper case, as the scanner returns keywords), "@" names.
    c.Texto("exec p :a, :1, :or, :@b, :@2, :@ c, :'s'");
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"a", "1", "OR", "@b", "@2"}));
    EXPECT_EQ(c.Comando(), "exec p ?, ?, ?, ?, ?, :@ c, :'s'");
}

TEST(DBAccessText, CommentBetweenColonAndNameIsPartOfTheReference)
{
    Consulta c;
    c.Texto("x = :/* c */p");
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"p"}));
    EXPECT_EQ(c.Comando(), "x = ?");
}

TEST(DBAccessText, ParametersKeepTheirValuesAcrossChanges)
{
    Consulta c;
    c.Texto("select :a, :b from t");
    c.q.Params()[0].Value = std::int64_t{7};
    c.q.Params()[0].DataType = TFieldType::ftInteger;
    c.q.Params()[0].ParamType = TParamType::ptInput;
    // In one change: a Clear alone empties the parameters, so Clear and Add lose their values.
    c.q.SQL().SetText("select :B, :A, :c from t");
    ASSERT_EQ(c.q.Params().Count(), 3u);
    EXPECT_EQ(c.q.Params()[1].Name, "A");
    EXPECT_EQ(c.q.Params()[1].Value, TVariant(std::int64_t{7}));
    EXPECT_EQ(c.q.Params()[1].DataType, TFieldType::ftInteger);
    EXPECT_TRUE(c.q.Params()[0].IsNull());
    EXPECT_TRUE(c.q.Params()[2].IsNull());
    EXPECT_EQ(&c.q.Params().ParamByName("a"), &c.q.Params()[1]);
    EXPECT_THROW(c.q.Params().ParamByName("zz"), EDatabaseError);
    c.Texto("select :a from t");
    EXPECT_TRUE(c.q.Params()[0].IsNull());
}

TEST(DBAccessText, ParamCheckOffHandsTheFinalTextUnscanned)
{
    Consulta c;
    c.q.SQLObject().ParamCheck = false;
    c.Texto("select :a from t  ");
    EXPECT_TRUE(c.q.Params().Empty());
    EXPECT_EQ(c.Comando(), "select :a from t");
    // A data set being designed lists its parameters all the same.
    c.q.SetDesigning(true);
    c.Texto("select :a from t  ");
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(c.Comando(), "select ? from t");
}

TEST(DBAccessText, CommandThatScansItself)
{
    Consulta c;
    c.roteiro.comando_varre_parametros = true;
    c.Texto("select :a, :b, :a from t");
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(c.q.Params()[0].DataType, TFieldType::ftString);
    EXPECT_EQ(c.q.Params()[0].ParamType, TParamType::ptInput);
    EXPECT_EQ(c.q.Params()[0].Size, 10);
    // The final text is not changed.
    EXPECT_EQ(c.Comando(), "select :a, :b, :a from t");
    c.q.Params()[1].Value = std::string("x");
    c.q.Params()[1].DataType = TFieldType::ftInteger;
    c.q.SQL().SetText("select :b from t");
    ASSERT_EQ(c.q.Params().Count(), 1u);
    EXPECT_EQ(c.q.Params()[0].Value, TVariant(std::string("x")));
    EXPECT_EQ(c.q.Params()[0].DataType, TFieldType::ftInteger);
}

TEST(DBAccessText, MacroValuesAndStates)
{
    Consulta c;
    c.Texto("select &cols from &tab where &cond");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"cols", "tab", "cond"}));
    c.q.Macros().MacroByName("COLS").Value = "a, b";
    c.q.Macros().MacroByName("tab").Value = "t";
    c.q.Macros().MacroByName("cond").Value = "x = :p";
    c.q.Macros().MacroByName("cond").Active = false;
    // Macro values take effect at the next change of the text.
    c.q.SQL().Add("");
    EXPECT_EQ(c.Comando(), "select a, b from t where ");
    EXPECT_TRUE(c.q.Params().Empty());
    c.q.Macros().MacroByName("cond").Active = true;
    c.q.SQL().Add("");
    EXPECT_EQ(c.Comando(), "select a, b from t where x = ?");
    EXPECT_EQ(Nomes(c.q.Params()), (std::vector<std::string>{"p"}));
    // Names are not repeated; the old values are lent to the new list regardless of case. (Set in
    // one change: a Clear alone leaves a text without "&", which clears the macros.)
    c.q.SQL().SetText("select &COLS, &cols from &other");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"COLS", "other"}));
    EXPECT_EQ(c.q.Macros()[0].Value, "a, b");
    EXPECT_EQ(c.q.Macros()[1].Value, "");
    EXPECT_TRUE(c.q.Macros()[1].Active);
    EXPECT_EQ(c.Comando(), "select a, b, a, b from ");
    try {
        c.q.Macros().MacroByName("nada");
        FAIL();
    } catch (const EDatabaseError& e) {
        EXPECT_EQ(std::string(e.what()), "Macro nada not found");
    }
    // A text without "&" clears the macros, so Clear and Add lose their values.
    c.Texto("select &cols from t");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"cols"}));
    EXPECT_EQ(c.q.Macros()[0].Value, "");
}

TEST(DBAccessText, MacroNames)
{
    Consulta c;
    // Keywords name macros; numbers do not with the framework's scanner.
    c.Texto("select &and, &1, & x, &'s', &/*c*/ from t");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"and"}));
    EXPECT_EQ(c.Comando(), "select , &1, & x, &'s', &/*c*/ from t");
}

TEST(DBAccessText, AmpersandsInCommentsAndLiteralsStay)
{
    Consulta c;
    c.Texto("select '&a', \"&b\" /* &c */ &d // &e");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"d"}));
    EXPECT_EQ(c.Comando(), "select '&a', \"&b\" /* &c */  // &e");
}

TEST(DBAccessText, MacrosAreNotReplacedWhenTheyDoNotDiffer)
{
    Consulta c;
    c.Texto("select &a from t");
    c.q.Macros()[0].Value = "1";
    const TMacro* antes = &c.q.Macros()[0];
    c.q.SQL().SetText("select &a from t where 1 = 1");
    // Same length, same names, values and states: the list stays.
    EXPECT_EQ(&c.q.Macros()[0], antes);
    // Another spelling of the name replaces it, the value lent by the old macro.
    c.q.SQL().SetText("select &A from t");
    EXPECT_EQ(c.q.Macros()[0].Name, "A");
    EXPECT_EQ(c.q.Macros()[0].Value, "1");
    EXPECT_EQ(c.Comando(), "select 1 from t");
}

TEST(DBAccessText, MacroScanCoversTheGeneratedUpdateTexts)
{
    Consulta c;
    c.q.UpdateSQL[0] = "insert into t values (&v)";
    c.Texto("select &a from t");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"a", "v"}));
}

TEST(DBAccessText, StatementObjectOfItsOwn)
{
    Roteiro r;
    TCustomDASQL sql;
    sql.SQL().Add("select :a from t &m  \n");
    EXPECT_EQ(sql.FinalSQL(), "select :a from t ");
    EXPECT_EQ(sql.FinalText(), "select :a from t ");
    EXPECT_EQ(Nomes(sql.Params()), (std::vector<std::string>{"a"}));
    EXPECT_EQ(Nomes(sql.Macros()), (std::vector<std::string>{"m"}));
    EXPECT_THROW(sql.Execute(), EDatabaseError);
}

TEST(DBAccessText, StringList)
{
    TStrings s;
    int changes = 0;
    s.OnChange = [&] { ++changes; };
    s.Clear();
    EXPECT_EQ(changes, 0);
    s.Add("a");
    s.Add("b");
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(s.Text(), "a\nb\n");
    s.SetText("x\r\ny\rz\n");
    EXPECT_EQ(s.Count(), 3u);
    EXPECT_EQ(s[2], "z");
    s.BeginUpdate();
    s.Add("1");
    s.Add("2");
    EXPECT_EQ(changes, 3);
    s.EndUpdate();
    EXPECT_EQ(changes, 4);
    s.Clear();
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(s.Text(), "");
}
