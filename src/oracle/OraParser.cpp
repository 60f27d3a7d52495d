/*
 * Builds the Oracle scanning rules once and hands them to the base scanner, then watches the
 * lexemes read so that macros are refused inside wrapped code. OracleRules keeps its rules in a
 * function-local static, so every TOraParser shares one rule object that is built on first use.
 * LexemeRead moves classState_ as each lexeme comes in, and IsMacroAllowed reads that state
 * through InWrapped before it defers to the base rule.
 */
#include "oracle/OraParser.h"

const TParserRules& TOraParser::OracleRules()
{
    static const TParserRules rules = [] {
        auto letters = TParserRules::StandardLetters();
        // With '#' and '$' counted as letters, a name that contains them reads as one lexeme
        // instead of being split at them.
        letters.set('#');
        letters.set('$');
        // " :=" begins with a blank, so it never matches; it is kept for its code.
        std::vector<TParserRules::Entry> symbols = {{"*", 1}, {"=", 2}, {":", 3}, {",", 4},
                                                    {".", 5}, {" :=", 6}, {"/", 7}};
        // Keyword codes carry on from the last symbol code, 7, so no code is shared; the header's
        // OraKeywordCreate, OraKeywordTrigger and OraKeywordWrapped must stay equal to 14, 52 and
        // 59 here.
        std::vector<TParserRules::Entry> keywords = {
            {"AND", 8},        {"AS", 9},          {"BEGIN", 10},    {"BODY", 11},
            {"BY", 12},        {"CONNECT", 13},    {"CREATE", 14},   {"DECLARE", 15},
            {"DEFINE", 16},    {"DELETE", 17},     {"DISCONNECT", 18}, {"END", 19},
            {"EXECUTE", 20},   {"EXIT", 21},       {"EXPLAIN", 22},  {"FOR", 23},
            {"FROM", 24},      {"FULL", 25},       {"FUNCTION", 26}, {"GROUP", 27},
            {"HAVING", 28},    {"INNER", 29},      {"INSERT", 30},   {"INTERSECT", 31},
            {"INTO", 32},      {"IS", 33},         {"JOIN", 34},     {"LEFT", 35},
            {"MINUS", 36},     {"OR", 37},         {"ORDER", 38},    {"OUTER", 39},
            {"PACKAGE", 40},   {"PAUSE", 41},      {"PROCEDURE", 42}, {"PROMPT", 43},
            {"QUIT", 44},      {"REMARK", 45},     {"REPLACE", 46},  {"RETURNING", 47},
            {"RIGHT", 48},     {"SELECT", 49},     {"SET", 50},      {"START", 51},
            {"TRIGGER", 52},   {"TYPE", 53},       {"UNDEFINE", 54}, {"UNION", 55},
            {"UPDATE", 56},    {"WHERE", 57},      {"WITH", 58},     {"WRAPPED", 59}};
        return TParserRules(letters, TParserRules::StandardDelimiters(), "'", {{'"', '"'}}, "--", true,
                            true, std::move(symbols), std::move(keywords));
    }();
    return rules;
}

TOraParser::TOraParser(std::string_view text) : TParser(text, OracleRules()) {}

std::unique_ptr<TParser> TOraParser::Create(std::string_view text)
{
    return std::make_unique<TOraParser>(text);
}

bool TOraParser::IsMacroAllowed(int code) const
{
    // The wrapped test comes first, so inside wrapped code the base rule is never asked.
    return !InWrapped() && TParser::IsMacroAllowed(code);
}

void TOraParser::LexemeRead(int code)
{
    // For "CREATE ... WRAPPED" followed by a body and then a line holding only "/", the state
    // becomes 1 at WRAPPED and stays 1 through the body; a "/" in any later column leaves it 1.
    if (code == OraKeywordWrapped)
        classState_ = 1;
    else if (classState_ != 0 && code == OraSymbolSlash && PrevCol() == 1)
        classState_ = 0;
}
