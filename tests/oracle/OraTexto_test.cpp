// Statement text with the Oracle scanner as the statement object's parser class.
#include "oracle/OraParser.h"
#include "Driver_Roteirizado.h"

#include <gtest/gtest.h>

namespace {

// Macro names in the order they were found.
std::vector<std::string> Nomes(const TMacros& macros)
{
    std::vector<std::string> n;
    for (const auto& m : macros.Items())
        n.push_back(m.Name);
    return n;
}

// The query gets TOraParser::Create as its parser class. Texto replaces the SQL with a single
// line, and Comando returns the text built for the driver.
struct ConsultaOra {
    Roteiro roteiro;
    TScriptedQuery q{&TOraParser::Create};
    void Texto(const std::string& sql)
    {
        q.SQL().Clear();
        q.SQL().Add(sql);
    }
    const std::string& Comando() { return q.Comando().SQL(); }
};

} // namespace

TEST(OraText, StatementObjectUsesTheOracleParser)
{
    ConsultaOra c;
    EXPECT_EQ(c.q.SQLObject().ParserClass(), &TOraParser::Create);
}

TEST(OraText, NumbersNameMacrosAndJoinAFollowingName)
{
    ConsultaOra c;
    // A digit may start a macro name. Letters and a dot with digits join it ("1A", "5and", "3.5"),
    // while a quote ends it ("4"). Each macro leaves empty text behind.
    c.Texto("select &1, &1A, &2 x, &3.5, &4'q', &5and from t");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"1", "1A", "2", "3.5", "4", "5and"}));
    EXPECT_EQ(c.Comando(), "select , ,  x, , 'q',  from t");
}

TEST(OraText, AmpersandsInQQuotedLiteralsAndLineCommentsStay)
{
    ConsultaOra c;
    // An "&" inside a q-quoted literal, a plain string or a line comment is left as text. Only the
    // one in the code proper becomes a macro.
    c.Texto("select q'[&a]', '&b' -- &c\nfrom t where x = &d");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"d"}));
    EXPECT_EQ(c.Comando(), "select q'[&a]', '&b' -- &c\nfrom t where x = ");
}

TEST(OraText, NoMacrosInsideWrappedCode)
{
    ConsultaOra c;
    // The wrapped body keeps its "&cd" up to the "/" line, and the macro after it is taken.
    c.Texto("create or replace package p wrapped\na000000\nab&cd\n/\nselect &e from dual");
    EXPECT_EQ(Nomes(c.q.Macros()), (std::vector<std::string>{"e"}));
    EXPECT_EQ(c.Comando(), "create or replace package p wrapped\na000000\nab&cd\n/\nselect  from dual");
}

TEST(OraText, GenericScanWithQuotedNames)
{
    ConsultaOra c;
    // The data set's identifier quotes (the double quote) come off parameter names.
    c.Texto("update t set a = :\"Nome X\", b = :y#1, c = :$z, d = :select where e = :1");
    ASSERT_EQ(c.q.Params().Count(), 5u);
    EXPECT_EQ(c.q.Params()[0].Name, "Nome X");
    EXPECT_EQ(c.q.Params()[1].Name, "y#1");
    EXPECT_EQ(c.q.Params()[2].Name, "$z");
    EXPECT_EQ(c.q.Params()[3].Name, "SELECT");
    EXPECT_EQ(c.q.Params()[4].Name, "1");
    EXPECT_EQ(c.Comando(), "update t set a = ?, b = ?, c = ?, d = ? where e = ?");
    // Other quotes: the brackets of SQL Server.
    c.q.QuoteOpen = '[';
    c.q.QuoteClose = ']';
    c.Texto("x = :\"a\"");
    EXPECT_EQ(c.q.Params()[0].Name, "\"a\"");
}

TEST(OraText, ColonsInOracleText)
{
    ConsultaOra c;
    // ":=" is not a parameter, and the q-literal and the comment are skipped. In ":new.v" the name
    // stops at the dot and ".v" stays after the "?".
    c.Texto("begin x := :a; y := q'[:b]'; -- :c\n z := :new.v; end;");
    ASSERT_EQ(c.q.Params().Count(), 2u);
    EXPECT_EQ(c.q.Params()[0].Name, "a");
    EXPECT_EQ(c.q.Params()[1].Name, "new");
    EXPECT_EQ(c.Comando(), "begin x := ?; y := q'[:b]'; -- :c\n z := ?.v; end;");
}
