// The framework's scanner TParser.
#include "dataaccess/CRParser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using Lexemes = std::vector<std::pair<int, std::string>>;

// Collects each lexeme with its code until GetNext returns lcEnd; the end itself is not stored.
Lexemes Scan(TParser& p)
{
    Lexemes out;
    std::string lexeme;
    for (;;) {
        const int code = p.GetNext(lexeme);
        if (code == lcEnd)
            break;
        out.emplace_back(code, lexeme);
    }
    return out;
}

// By default blanks are dropped, comments kept, string quotes stripped and keywords uppercased.
Lexemes Scan(std::string_view text, bool omitBlanks = true, bool omitComments = false, bool quoted = false,
             bool uppered = true)
{
    TParser p(text);
    p.OmitBlanks = omitBlanks;
    p.OmitComments = omitComments;
    p.QuotedString = quoted;
    p.Uppered = uppered;
    return Scan(p);
}

} // namespace

TEST(CRParser, SymbolsAreTheDelimitersNumberedInByteOrder)
{
    // 33 to 47, 58 to 64, 91 to 96: 28 symbols. The quotes start strings and "_" is a letter, so
    // those three never read as symbols.
    const std::string singles = "!#$%&()*+,-./:;<=>?@[\\]^`";
    for (const char c : singles) {
        const int u = static_cast<unsigned char>(c);
        // The three ranges get consecutive codes: '#' (35) gives 35-33+1 = 3, ':' (58) gives 16,
        // '[' (91) gives 23.
        const int code = u <= 47 ? u - 33 + 1 : u <= 64 ? u - 58 + 16 : u - 91 + 23;
        const auto lex = Scan(std::string(1, c));
        ASSERT_EQ(lex.size(), 1u) << c;
        EXPECT_EQ(lex[0].first, code) << c;
        EXPECT_EQ(lex[0].second, std::string(1, c));
    }
    EXPECT_EQ(Scan(":")[0].first, 16);
    EXPECT_EQ(Scan("`")[0].first, 28);
    EXPECT_EQ(Scan("!")[0].first, 1);
    // There are no two-character symbols: ':=' reads as ':' then '='.
    EXPECT_EQ(Scan(":="), (Lexemes{{16, ":"}, {19, "="}}));
}

TEST(CRParser, BracesAndTildeAreDelimitersOutsideTheSymbolList)
{
    // These are delimiters without a code of their own, so they come as the generic lcSymbol.
    for (const char c : std::string("{|}~")) {
        const auto lex = Scan(std::string(1, c));
        ASSERT_EQ(lex.size(), 1u);
        EXPECT_EQ(lex[0].first, lcSymbol);
        EXPECT_EQ(lex[0].second, std::string(1, c));
    }
}

TEST(CRParser, KeywordsMatchRegardlessOfCase)
{
    EXPECT_EQ(Scan("and"), (Lexemes{{29, "AND"}}));
    EXPECT_EQ(Scan("Not"), (Lexemes{{30, "NOT"}}));
    EXPECT_EQ(Scan("OR"), (Lexemes{{31, "OR"}}));
    // With Uppered off the keyword still matches but keeps its case; the whole word must match, so
    // 'ANDY' stays an identifier.
    EXPECT_EQ(Scan("oR", true, false, false, false), (Lexemes{{31, "oR"}}));
    EXPECT_EQ(Scan("select"), (Lexemes{{lcIdent, "select"}}));
    EXPECT_EQ(Scan("ANDY"), (Lexemes{{lcIdent, "ANDY"}}));
}

TEST(CRParser, IdentifiersNumbersAndLetters)
{
    EXPECT_EQ(Scan("_a1 b_2"), (Lexemes{{lcIdent, "_a1"}, {lcIdent, "b_2"}}));
    // Bytes of 128 and above are letters, so accented names are identifiers.
    EXPECT_EQ(Scan("a\xE7\xE3o \xC9"), (Lexemes{{lcIdent, "a\xE7\xE3o"}, {lcIdent, "\xC9"}}));
    // '3.' with nothing after the period ends the number at 3 and the period is symbol 14; '7x'
    // splits into a number and an identifier.
    EXPECT_EQ(Scan("12.5 3. 7x"), (Lexemes{{lcNumber, "12.5"}, {lcNumber, "3"}, {5 + 9, "."}, {lcNumber, "7"}, {lcIdent, "x"}}));
    // "#" and "$" are delimiters of the framework, not letters.
    EXPECT_EQ(Scan("a#b"), (Lexemes{{lcIdent, "a"}, {3, "#"}, {lcIdent, "b"}}));
}

TEST(CRParser, DecimalSeparatorIsThePeriodUnlessAClassSetsAnother)
{
    // A comma is a list separator in SQL, never part of a number.
    EXPECT_EQ(Scan("(1,5)"), (Lexemes{{8, "("}, {lcNumber, "1"}, {12, ","}, {lcNumber, "5"}, {9, ")"}}));
    TParser p("1,5 1.5");
    p.DecSeparator = ',';
    // With ',' as the separator the period no longer joins digits, so '1.5' becomes number, symbol
    // 14, number.
    EXPECT_EQ(Scan(p), (Lexemes{{lcNumber, "1,5"}, {lcNumber, "1"}, {14, "."}, {lcNumber, "5"}}));
}

TEST(CRParser, StringsWithBothQuotes)
{
    EXPECT_EQ(Scan("'a b' \"c\""), (Lexemes{{lcString, "a b"}, {lcString, "c"}}));
    // QuotedString keeps the quotes in the lexeme text.
    EXPECT_EQ(Scan("'a b' \"c\"", true, false, true), (Lexemes{{lcString, "'a b'"}, {lcString, "\"c\""}}));
    // A doubled quote reads as two literals in a row.
    EXPECT_EQ(Scan("'it''s'"), (Lexemes{{lcString, "it"}, {lcString, "s"}}));
    // An apostrophe does not close a double-quoted literal.
    EXPECT_EQ(Scan("\"a'b\""), (Lexemes{{lcString, "a'b"}}));
    // Unterminated: to the end of the text.
    EXPECT_EQ(Scan("'abc"), (Lexemes{{lcString, "abc"}}));
    EXPECT_EQ(Scan("'abc", true, false, true), (Lexemes{{lcString, "'abc"}}));
    // A lone quote gives an empty literal.
    EXPECT_EQ(Scan("'"), (Lexemes{{lcString, ""}}));
}

TEST(CRParser, CommentsAndBlanks)
{
    EXPECT_EQ(Scan("a // x y\nb"), (Lexemes{{lcIdent, "a"}, {lcComment, "// x y"}, {lcIdent, "b"}}));
    EXPECT_EQ(Scan("a /* x\n y */b"), (Lexemes{{lcIdent, "a"}, {lcComment, "/* x\n y */"}, {lcIdent, "b"}}));
    EXPECT_EQ(Scan("a /* x", true, true), (Lexemes{{lcIdent, "a"}}));
    // '--' is no comment marker in the framework rules, so it reads as two minus symbols, code 13.
    EXPECT_EQ(Scan("a -- x"), (Lexemes{{lcIdent, "a"}, {13, "-"}, {13, "-"}, {lcIdent, "x"}}));
    // With blanks kept and comments dropped, the blanks on each side of the dropped comment come
    // as separate lexemes.
    EXPECT_EQ(Scan(" a\t\r\n/**/ b", false, true),
              (Lexemes{{lcBlank, " "}, {lcIdent, "a"}, {lcBlank, "\t\r\n"}, {lcBlank, " "}, {lcIdent, "b"}}));
    EXPECT_EQ(Scan(" a /*c*/", false, false),
              (Lexemes{{lcBlank, " "}, {lcIdent, "a"}, {lcBlank, " "}, {lcComment, "/*c*/"}}));
    EXPECT_TRUE(Scan("").empty());
    EXPECT_TRUE(Scan(" \t\r\n").empty());
}

TEST(CRParser, UnknownCharactersRaise)
{
    try {
        Scan("a\fb");
        FAIL();
    } catch (const EParserError& e) {
        // The message shows the byte and its code as four hex digits after '$'.
        EXPECT_EQ(std::string(e.what()), "Parser: The unknown symbol '\f'  $000C");
    }
    try {
        Scan("x \x7F");
        FAIL();
    } catch (const EParserError& e) {
        EXPECT_EQ(std::string(e.what()), "Parser: The unknown symbol '\x7F'  $007F");
    }
    // A zero byte is also unknown; the scan does not stop at it.
    EXPECT_THROW(Scan(std::string("a\0b", 3)), EParserError);
    // Inside literals and comments nothing is classified.
    EXPECT_EQ(Scan("'\f' /*\x01*/ // \x02"),
              (Lexemes{{lcString, "\f"}, {lcComment, "/*\x01*/"}, {lcComment, "// \x02"}}));
}

TEST(CRParser, PositionsLinesAndColumns)
{
    TParser p("ab\r\n  cd\n\ref /*\n*/ g");
    std::string lex;
    EXPECT_EQ(p.GetNext(lex), lcIdent);
    // Positions, lines and columns count from 1; CurrPos is where the next scan starts.
    EXPECT_EQ(p.PrevPos(), 1u);
    EXPECT_EQ(p.PrevLen(), 2u);
    EXPECT_EQ(p.PrevLine(), 1u);
    EXPECT_EQ(p.PrevCol(), 1u);
    EXPECT_EQ(p.CurrPos(), 3u);
    EXPECT_EQ(p.GetNext(lex), lcIdent); // cd
    EXPECT_EQ(p.PrevPos(), 7u);
    EXPECT_EQ(p.PrevLine(), 2u);
    EXPECT_EQ(p.PrevCol(), 3u);
    EXPECT_EQ(p.GetNext(lex), lcIdent); // ef: after LF and a lone CR
    EXPECT_EQ(lex, "ef");
    EXPECT_EQ(p.PrevLine(), 4u);
    EXPECT_EQ(p.PrevCol(), 1u);
    EXPECT_EQ(p.GetNext(lex), lcComment);
    EXPECT_EQ(p.PrevLine(), 4u);
    EXPECT_EQ(p.GetNext(lex), lcIdent); // g
    EXPECT_EQ(p.PrevLine(), 5u);
    EXPECT_EQ(p.PrevCol(), 4u);
    EXPECT_EQ(p.PrevText(), "g");
    EXPECT_EQ(p.GetNext(lex), lcEnd);
    // Past the end GetNext keeps returning lcEnd; ToBegin rewinds to the first lexeme.
    EXPECT_EQ(p.GetNext(lex), lcEnd);
    p.ToBegin();
    EXPECT_EQ(p.GetNext(lex), lcIdent);
    EXPECT_EQ(lex, "ab");
}

TEST(CRParser, ToLexemeAdvancesToAText)
{
    TParser p("a = 'x:' /* : */ :b");
    std::string lex;
    // ToLexeme skips the ':' inside the string and the comment, stops at the one at position 18
    // and returns its symbol code.
    EXPECT_EQ(p.ToLexeme(":", lex), 16);
    EXPECT_EQ(p.PrevPos(), 18u);
    EXPECT_EQ(p.GetNext(lex), lcIdent);
    // No ':' follows b, so the search runs to the end.
    EXPECT_EQ(p.ToLexeme(":", lex), lcEnd);
}

TEST(CRParser, SaveAndRestoreState)
{
    TParser p("a b c");
    std::string lex;
    p.GetNext(lex);
    // The saved state is the position after 'a', so restoring it makes 'b' the next lexeme again.
    const auto s = p.SaveState();
    p.GetNext(lex);
    EXPECT_EQ(lex, "b");
    p.RestoreState(s);
    p.GetNext(lex);
    EXPECT_EQ(lex, "b");
}

TEST(CRParser, MacroMayNotStartAtAString)
{
    TParser p("'&' &");
    std::string lex;
    int code = p.GetNext(lex);
    EXPECT_EQ(lex, "&");
    // The first '&' is the text of a string literal, so it cannot start a macro though its text
    // matches.
    EXPECT_FALSE(p.IsMacroAllowed(code));
    code = p.GetNext(lex);
    EXPECT_EQ(lex, "&");
    EXPECT_TRUE(p.IsMacroAllowed(code));
    // Framework keyword codes start at 29, AND, right after the last symbol code 28.
    EXPECT_TRUE(p.IsKeyword(29));
    EXPECT_FALSE(p.IsKeyword(28));
    EXPECT_FALSE(p.NumbersAsMacroNames());
}

TEST(CRParser, RulesLookup)
{
    const TParserRules& r = TParser::FrameworkRules();
    // FindKeyword ignores case but needs the whole word; empty and overlong words are not found.
    EXPECT_EQ(r.FindKeyword("and"), 29);
    EXPECT_EQ(r.FindKeyword("an"), 0);
    EXPECT_EQ(r.FindKeyword(""), 0);
    EXPECT_EQ(r.FindKeyword(std::string(100, 'A')), 0);
    // MatchSymbol gives the code and the length matched, 1 for ':=' because only ':' is a symbol.
    EXPECT_EQ(r.MatchSymbol(":=").first, 16);
    EXPECT_EQ(r.MatchSymbol(":=").second, 1u);
    EXPECT_EQ(r.MatchSymbol("").first, 0);
    // '{' is a delimiter but not in the symbol list, so it has no code here.
    EXPECT_EQ(r.MatchSymbol("{").first, 0);
}

namespace {

// A class with rules of its own, as the SQL Server scanner will need: identifiers in
// double quotes or square brackets, "--" comments, "#" and "$" as letters, explicit codes with a gap
// and a keyword list not given in order.
class TBracketParser : public TParser {
public:
    explicit TBracketParser(std::string_view text) : TParser(text, Rules()) {}
    static const TParserRules& Rules()
    {
        static const TParserRules rules = [] {
            auto letters = TParserRules::StandardLetters();
            letters.set('#');
            letters.set('$');
            // Keyword codes skip 42 and are given out of order; the test below shows lookups do
            // not depend on that order.
            return TParserRules(letters, TParserRules::StandardDelimiters(), "'", {{'"', '"'}, {'[', ']'}}, "--",
                                false, false, {{"*", 1}, {"=", 2}, {":", 3}, {";", 7}},
                                {{"TABLE", 41}, {"UPDATE", 43}, {"UNION", 44}, {"AND", 8}});
        }();
        return rules;
    }
};

} // namespace

TEST(CRParser, RulesOfAnotherClass)
{
    // With QuotedString on, bracketed and double-quoted identifiers come as lcIdent with their
    // delimiters; '#tmp' is one identifier because '#' is a letter here, and 'set' is no keyword
    // so it keeps its case.
    TBracketParser p("update [My Table] set \"x\" = #tmp; union table and tablex -- c");
    p.QuotedString = true;
    const Lexemes expected{{43, "UPDATE"}, {lcIdent, "[My Table]"}, {lcIdent, "set"}, {lcIdent, "\"x\""},
                           {2, "="},      {lcIdent, "#tmp"},       {7, ";"},         {44, "UNION"},
                           {41, "TABLE"}, {8, "AND"},              {lcIdent, "tablex"}, {lcComment, "-- c"}};
    EXPECT_EQ(Scan(p), expected);
    // 42 falls in the gap between TABLE and UPDATE.
    EXPECT_FALSE(p.IsKeyword(42));
    EXPECT_TRUE(p.IsKeyword(43));
    TBracketParser q("[a]]");
    // A doubled ']' does not escape: the identifier ends at the first and the second comes as a
    // lone lcSymbol; QuotedString is off, so the brackets are stripped.
    EXPECT_EQ(Scan(q), (Lexemes{{lcIdent, "a"}, {lcSymbol, "]"}}));
}
