// The Oracle scanner TOraParser.
#include "oracle/OraParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lexemes = std::vector<std::pair<int, std::string>>;

// Calls GetNext until lcEnd and collects each code with its lexeme. With omitBlanks false, blanks
// come back as lcBlank; with quoted true, lexemes keep their quote characters.
Lexemes Scan(std::string_view text, bool omitBlanks = true, bool quoted = false)
{
    TOraParser p(text);
    p.OmitBlanks = omitBlanks;
    p.QuotedString = quoted;
    Lexemes out;
    std::string lexeme;
    for (int code; (code = p.GetNext(lexeme)) != lcEnd;)
        out.emplace_back(code, lexeme);
    return out;
}

} // namespace

TEST(OraParser, Symbols)
{
    // The listed symbols get codes 1 to 5, and "/" gets 7.
    EXPECT_EQ(Scan("* = : , . /"), (Lexemes{{1, "*"}, {2, "="}, {3, ":"}, {4, ","}, {5, "."}, {7, "/"}}));
    // " :=" begins with a blank, so ":=" reads as ":" and "=".
    EXPECT_EQ(Scan("a :=b"), (Lexemes{{lcIdent, "a"}, {3, ":"}, {2, "="}, {lcIdent, "b"}}));
    EXPECT_EQ(Scan("a :=b", false),
              (Lexemes{{lcIdent, "a"}, {lcBlank, " "}, {3, ":"}, {2, "="}, {lcIdent, "b"}}));
    // Delimiters outside the list.
    EXPECT_EQ(Scan("( ) ; & @ + - |"),
              (Lexemes{{lcSymbol, "("}, {lcSymbol, ")"}, {lcSymbol, ";"}, {lcSymbol, "&"}, {lcSymbol, "@"},
                       {lcSymbol, "+"}, {lcSymbol, "-"}, {lcSymbol, "|"}}));
}

TEST(OraParser, EveryKeywordHasItsCode)
{
    const char* words[] = {"AND", "AS", "BEGIN", "BODY", "BY", "CONNECT", "CREATE", "DECLARE", "DEFINE",
                           "DELETE", "DISCONNECT", "END", "EXECUTE", "EXIT", "EXPLAIN", "FOR", "FROM",
                           "FULL", "FUNCTION", "GROUP", "HAVING", "INNER", "INSERT", "INTERSECT", "INTO",
                           "IS", "JOIN", "LEFT", "MINUS", "OR", "ORDER", "OUTER", "PACKAGE", "PAUSE",
                           "PROCEDURE", "PROMPT", "QUIT", "REMARK", "REPLACE", "RETURNING", "RIGHT",
                           "SELECT", "SET", "START", "TRIGGER", "TYPE", "UNDEFINE", "UNION", "UPDATE",
                           "WHERE", "WITH", "WRAPPED"};
    // Keyword codes start at 8 and follow the list's order. The 52 words end with WRAPPED at 59,
    // so the counter stops at 60. Lower-case input comes back as the upper-case word.
    int code = 8;
    for (const char* w : words) {
        std::string lower(w);
        // Subtracting 'A' and adding 'a' lowers only ASCII capitals, and every word here consists
        // of them.
        for (char& c : lower)
            c = static_cast<char>(c - 'A' + 'a');
        EXPECT_EQ(Scan(lower), (Lexemes{{code, w}})) << w;
        ++code;
    }
    EXPECT_EQ(code, 60);
    EXPECT_EQ(Scan("NOT"), (Lexemes{{lcIdent, "NOT"}}));
}

TEST(OraParser, LettersIncludeHashAndDollar)
{
    EXPECT_EQ(Scan("v$session a#b $x #y"),
              (Lexemes{{lcIdent, "v$session"}, {lcIdent, "a#b"}, {lcIdent, "$x"}, {lcIdent, "#y"}}));
}

TEST(OraParser, QuotesAndComments)
{
    // Only the apostrophe quotes strings; the double quote quotes identifiers.
    EXPECT_EQ(Scan("'a' \"Nm x\""), (Lexemes{{lcString, "a"}, {lcIdent, "Nm x"}}));
    EXPECT_EQ(Scan("'a' \"Nm x\"", true, true), (Lexemes{{lcString, "'a'"}, {lcIdent, "\"Nm x\""}}));
    // "--" runs to the end of the line without the CR LF, while "//" is two "/" symbols and not a
    // comment.
    EXPECT_EQ(Scan("a -- c\r\nb // d"),
              (Lexemes{{lcIdent, "a"}, {lcComment, "-- c"}, {lcIdent, "b"}, {7, "/"}, {7, "/"}, {lcIdent, "d"}}));
    EXPECT_EQ(Scan("/* x */"), (Lexemes{{lcComment, "/* x */"}}));
}

TEST(OraParser, QQuotedLiterals)
{
    // After q' an opening bracket is closed by its pair, and any other character by itself. The
    // literal ends at that closer followed by an apostrophe, so the apostrophes inside "it's" and
    // "a'b" do not end it.
    EXPECT_EQ(Scan("q'[it's]' x"), (Lexemes{{lcString, "it's"}, {lcIdent, "x"}}));
    // "(a)'" closes the literal early. What follows reads as the identifier b, the symbol ")" and
    // a lone apostrophe that is returned as a string.
    EXPECT_EQ(Scan("Q'(a)'b)'", true, true), (Lexemes{{lcString, "Q'(a)'"}, {lcIdent, "b"}, {lcSymbol, ")"}, {lcString, "'"}}));
    EXPECT_EQ(Scan("q'{a}'"), (Lexemes{{lcString, "a"}}));
    EXPECT_EQ(Scan("q'<a>'"), (Lexemes{{lcString, "a"}}));
    EXPECT_EQ(Scan("q'!a'b!'"), (Lexemes{{lcString, "a'b"}}));
    EXPECT_EQ(Scan("q'!a'b!'", true, true), (Lexemes{{lcString, "q'!a'b!'"}}));
    // Unterminated: to the end of the text.
    EXPECT_EQ(Scan("q'[abc"), (Lexemes{{lcString, "abc"}}));
    EXPECT_EQ(Scan("q'"), (Lexemes{{lcString, ""}}));
    EXPECT_EQ(Scan("q'", true, true), (Lexemes{{lcString, "q'"}}));
    // Only a lone q.
    EXPECT_EQ(Scan("qq'a'"), (Lexemes{{lcIdent, "qq"}, {lcString, "a"}}));
    EXPECT_EQ(Scan("q 'a'"), (Lexemes{{lcIdent, "q"}, {lcString, "a"}}));
}

TEST(OraParser, NoMacroInsideWrappedCode)
{
    // After "wrapped", "&" is not a macro until a "/" that starts a line. The "&" after that "/"
    // is allowed again.
    TOraParser p("create package x wrapped\na&b\n/\n&c");
    p.OmitBlanks = false;
    std::string lex;
    std::vector<bool> allowed;
    for (int code; (code = p.GetNext(lex)) != lcEnd;)
        if (lex == "&")
            allowed.push_back(p.IsMacroAllowed(code));
    EXPECT_EQ(allowed, (std::vector<bool>{false, true}));
}

TEST(OraParser, SlashNotAtLineStartKeepsWrapped)
{
    // Neither the "/" inside "a/b" nor the one preceded by a blank on its line ends the wrapped
    // state, so both "&" are refused. ToBegin clears the state.
    TOraParser p("wrapped a/b & \n /\n&");
    std::string lex;
    std::vector<bool> allowed;
    for (int code; (code = p.GetNext(lex)) != lcEnd;)
        if (lex == "&")
            allowed.push_back(p.IsMacroAllowed(code));
    EXPECT_EQ(allowed, (std::vector<bool>{false, false}));
    EXPECT_TRUE(p.InWrapped());
    p.ToBegin();
    EXPECT_FALSE(p.InWrapped());
}

TEST(OraParser, NumbersMayNameMacros)
{
    TOraParser p("x");
    EXPECT_TRUE(p.NumbersAsMacroNames());
    // IsKeyword holds for 8 and 59, the first and last keyword codes, and not for 7 or 60 just
    // outside them.
    EXPECT_TRUE(p.IsKeyword(8));
    EXPECT_TRUE(p.IsKeyword(59));
    EXPECT_FALSE(p.IsKeyword(7));
    EXPECT_FALSE(p.IsKeyword(60));
}

TEST(OraParser, UnknownSymbol)
{
    try {
        Scan("select\v1");
        FAIL();
    } catch (const EParserError& e) {
        // The message names the character and gives its code in hex.
        EXPECT_EQ(std::string(e.what()), "Parser: The unknown symbol '\v'  $000B");
    }
}
