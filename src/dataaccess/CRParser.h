#pragma once
// TParser: the lexical scanner shared by the macro and parameter scans of the framework and by the
// Oracle and SQL Server layers. Texts are 8-bit bytes; positions, lines and columns are
// 1-based. Each database's subclass supplies its own rules (character classes, quotes, comments,
// symbol and keyword lists); the reading algorithm is this class's alone.
#include <array>
#include <bitset>
#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

// Lexeme codes. Positive codes are entries of the class's symbol or keyword list.
inline constexpr int lcEnd = 0;
inline constexpr int lcSymbol = -102;  // a delimiter that is not in the class's symbol list
inline constexpr int lcIdent = -103;   // identifier, also a quoted identifier
inline constexpr int lcNumber = -105;
inline constexpr int lcString = -106;  // string literal (also a q-quoted one)
inline constexpr int lcBlank = -107;
inline constexpr int lcComment = -108;

// The platform's plain exception, raised for a character the scanner cannot classify:
// "Parser: The unknown symbol '" + the character + "'  $" + its byte value as four hex digits.
class EParserError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The lexical rules of one scanner class. Built once per class and shared by all its scanners.
class TParserRules {
public:
    struct Entry {
        std::string text;
        int code;
    };

    // letters: bytes that start and continue identifiers ("_" included); a byte that is both a
    // letter and a delimiter of the class reads as a letter.
    TParserRules(std::bitset<256> letters, std::bitset<256> delimiters, std::string stringQuotes,
                 std::vector<std::pair<char, char>> identQuotes, std::string lineComment,
                 bool numbersAsMacroNames, bool qQuotedLiterals, std::vector<Entry> symbols,
                 std::vector<Entry> keywords);

    bool IsLetter(unsigned char c) const { return letters_.test(c); }
    bool IsDelimiter(unsigned char c) const { return delimiters_.test(c); }
    bool IsStringQuote(unsigned char c) const { return stringQuote_.test(c); }
    // The closing character of an identifier quote, 0 when c opens none.
    unsigned char IdentClose(unsigned char c) const { return identClose_[c]; }
    const std::string& LineComment() const { return lineComment_; }
    bool NumbersAsMacroNames() const { return numbersAsMacroNames_; }
    bool QQuotedLiterals() const { return qQuotedLiterals_; }

    // Code of the longest symbol that text matches at its start and its length; {0, 0} for none.
    std::pair<int, std::size_t> MatchSymbol(std::string_view text) const;
    // Code of the keyword equal to word regardless of letter case; 0 when it is none.
    int FindKeyword(std::string_view word) const;
    bool IsKeywordCode(int code) const
    {
        return code > 0 && static_cast<std::size_t>(code) < keywordCode_.size() && keywordCode_[code];
    }

    // The blanks: tab, line feed, carriage return, space.
    static bool IsBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
    static bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
    // The delimiters shared by all classes: bytes 33 to 47, 58 to 64, 91 to 94, 96, 123 to 126.
    static std::bitset<256> StandardDelimiters();
    // The framework's letters: "A" to "Z", "a" to "z", "_" and every byte of 128 and above.
    static std::bitset<256> StandardLetters();

private:
    std::bitset<256> letters_;
    std::bitset<256> delimiters_;
    std::bitset<256> stringQuote_;
    std::array<unsigned char, 256> identClose_{};
    std::string lineComment_;
    bool numbersAsMacroNames_;
    bool qQuotedLiterals_;
    std::array<std::vector<Entry>, 256> symbolsByFirst_; // longest first
    std::vector<Entry> keywords_;                        // sorted by upper-case text
    std::size_t keywordMax_ = 0;
    std::vector<bool> keywordCode_;
};

class TParser;
// A parser class: makes a scanner of its class over a text.
using TParserClass = std::unique_ptr<TParser> (*)(std::string_view text);

class TParser {
public:
    explicit TParser(std::string_view text);
    virtual ~TParser() = default;
    TParser(const TParser&) = delete;
    TParser& operator=(const TParser&) = delete;

    // The parser class of the framework.
    static std::unique_ptr<TParser> Create(std::string_view text);
    static const TParserRules& FrameworkRules();

    // Switches; the macro and parameter scans set their own before scanning.
    bool OmitBlanks = true;    // runs of blanks are skipped instead of returned
    bool OmitComments = false; // comments are skipped instead of returned
    bool Uppered = true;       // a keyword lexeme's text is returned in upper case
    bool QuotedString = false; // string and quoted-identifier lexemes keep their quotes
    // SQL writes decimals with a period whatever the operator's locale says; a comma there would glue
    // the list "(1,5)" into one number.
    char DecSeparator = '.';
    static constexpr char MacroChar = '&';

    void ToBegin();
    // Reads the next lexeme into lexeme and returns its code (lcEnd at the end of the text).
    // Raises EParserError at a character that no rule classifies.
    int GetNext(std::string& lexeme);
    // Reads lexemes until one whose text equals text; returns its code, or lcEnd at the end.
    int ToLexeme(std::string_view text, std::string& lexeme);

    std::size_t CurrPos() const { return pos_ + 1; }      // position of the next character
    std::size_t PrevPos() const { return prevPos_ + 1; }  // position of the last lexeme
    std::size_t PrevLen() const { return prevLen_; }      // its length in the text
    std::size_t PrevCol() const { return prevPos_ - prevLineStart_ + 1; } // its column in its line
    std::size_t PrevLine() const { return prevLine_; }    // the line it starts on
    std::size_t CurrLine() const { return line_; }
    std::size_t LineStartPos() const { return lineStart_ + 1; }
    const std::string& Text() const { return text_; }
    // The last lexeme exactly as it stands in the text.
    std::string_view PrevText() const { return std::string_view(text_).substr(prevPos_, prevLen_); }

    // Whether a macro may start at the lexeme just read, whose code is given.
    virtual bool IsMacroAllowed(int code) const { return code != lcString; }
    // Whether code is one of the class's keywords.
    bool IsKeyword(int code) const { return rules_->IsKeywordCode(code); }
    bool NumbersAsMacroNames() const { return rules_->NumbersAsMacroNames(); }
    const TParserRules& Rules() const { return *rules_; }

    // A place in the text to come back to (a lexeme read ahead and not wanted).
    struct TState {
        std::size_t pos, line, lineStart, prevPos, prevLen, prevLine, prevLineStart;
        int classState;
    };
    TState SaveState() const;
    void RestoreState(const TState& state);

protected:
    TParser(std::string_view text, const TParserRules& rules);
    // Called after every lexeme that GetNext returns; subclasses track their own state here.
    virtual void LexemeRead(int /*code*/) {}
    virtual void Reset() {}
    int classState_ = 0; // the subclass's own state, saved and restored with the position

private:
    int ReadLexeme(std::string& lexeme);
    void SkipLines(std::size_t from, std::size_t to); // counts the line ends in [from, to)
    void SetQuoted(std::string& lexeme, std::size_t start, std::size_t openLen, std::size_t closeLen);
    [[noreturn]] void Unknown(unsigned char c) const;

    const TParserRules* rules_;
    std::string text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
    std::size_t lineStart_ = 0;
    std::size_t prevPos_ = 0;
    std::size_t prevLen_ = 0;
    std::size_t prevLine_ = 1;
    std::size_t prevLineStart_ = 0;
};
