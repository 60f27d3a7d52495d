#pragma once
// TOraParser: the scanner of Oracle statement texts: "--" line comments, the apostrophe as
// the only string quote, the double quote for identifiers, "#" and "$" as letters, q-quoted literals,
// numbers as macro names, and no macro inside wrapped code.
#include "dataaccess/CRParser.h"

// Symbol codes of the Oracle list.
inline constexpr int OraSymbolColon = 3;
inline constexpr int OraSymbolSlash = 7;
// Keyword codes of the Oracle list that the layers test for.
inline constexpr int OraKeywordCreate = 14;
inline constexpr int OraKeywordTrigger = 52;
inline constexpr int OraKeywordWrapped = 59;

class TOraParser : public TParser {
public:
    explicit TOraParser(std::string_view text);

    static std::unique_ptr<TParser> Create(std::string_view text);
    static const TParserRules& OracleRules();

    // Never at a string literal, and never inside wrapped code.
    bool IsMacroAllowed(int code) const override;
    // After the keyword WRAPPED until a "/" that stands at the very start of a line.
    bool InWrapped() const { return classState_ != 0; }

protected:
    void LexemeRead(int code) override;
};
