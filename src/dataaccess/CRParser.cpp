/*
 * Splits statement text into lexemes under configurable rules. TParserRules turns byte classes,
 * quotes, a line-comment marker and tables of symbols and keywords into lookup forms: symbols are
 * grouped by first byte with the longest first, and keywords are uppercased and sorted for a
 * halving search. TParser returns one lexeme and its code per GetNext. It tracks the position, the
 * line number and line start, and the span of the last lexeme. Option fields decide whether blanks
 * and comments are returned, whether quotes are kept and whether keywords are uppercased.
 * SaveState and RestoreState let a caller read ahead and go back, and ToBegin starts over.
 */
#include "dataaccess/CRParser.h"

#include <algorithm>
#include <cstring>

namespace {

// Only ASCII a to z change, whatever the locale; bytes from 128 up pass through unchanged.
char Upper(char c)
{
    return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
}

std::string Uppercase(std::string_view s)
{
    std::string r(s);
    for (char& c : r)
        c = Upper(c);
    return r;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// TParserRules

TParserRules::TParserRules(std::bitset<256> letters, std::bitset<256> delimiters,
                           std::string stringQuotes, std::vector<std::pair<char, char>> identQuotes,
                           std::string lineComment, bool numbersAsMacroNames, bool qQuotedLiterals,
                           std::vector<Entry> symbols, std::vector<Entry> keywords)
    : letters_(letters), delimiters_(delimiters), lineComment_(std::move(lineComment)),
      numbersAsMacroNames_(numbersAsMacroNames), qQuotedLiterals_(qQuotedLiterals)
{
    for (const char q : stringQuotes)
        stringQuote_.set(static_cast<unsigned char>(q));
    // ReadLexeme treats a zero from IdentClose as a byte that opens no quoted identifier.
    for (const auto& [open, close] : identQuotes)
        identClose_[static_cast<unsigned char>(open)] = static_cast<unsigned char>(close);

    for (auto& s : symbols) {
        if (s.text.empty())
            continue;
        symbolsByFirst_[static_cast<unsigned char>(s.text[0])].push_back(s);
    }
    // Sorted longest first, so MatchSymbol finds the longest symbol that fits; symbols of equal
    // length keep their given order.
    for (auto& list : symbolsByFirst_)
        std::stable_sort(list.begin(), list.end(),
                         [](const Entry& a, const Entry& b) { return a.text.size() > b.text.size(); });

    int maxCode = 0;
    for (auto& k : keywords) {
        // Uppercased to match the uppercased word that FindKeyword searches for; keywordMax_ lets
        // it reject longer words without searching.
        k.text = Uppercase(k.text);
        keywordMax_ = std::max(keywordMax_, k.text.size());
        maxCode = std::max(maxCode, k.code);
    }
    keywords_ = std::move(keywords);
    std::sort(keywords_.begin(), keywords_.end(),
              [](const Entry& a, const Entry& b) { return a.text < b.text; });
    keywordCode_.assign(static_cast<std::size_t>(maxCode) + 1, false);
    for (const auto& k : keywords_)
        if (k.code > 0)
            keywordCode_[static_cast<std::size_t>(k.code)] = true;
}

std::pair<int, std::size_t> TParserRules::MatchSymbol(std::string_view text) const
{
    if (text.empty())
        return {0, 0};
    // With the symbols <=, <> and <, the list is in that order. For the text <>x, the first entry
    // fails on its second byte and the second returns its code with length 2. A one-byte entry is
    // reached only after every longer one has failed, so it matches at once.
    for (const auto& s : symbolsByFirst_[static_cast<unsigned char>(text[0])]) {
        // Every entry of this list begins with text[0].
        if (s.text.size() == 1)
            return {s.code, 1};
        if (text.size() >= s.text.size() && std::memcmp(text.data() + 1, s.text.data() + 1, s.text.size() - 1) == 0)
            return {s.code, s.text.size()};
    }
    return {0, 0};
}

int TParserRules::FindKeyword(std::string_view word) const
{
    if (word.empty() || word.size() > keywordMax_)
        return 0;
    char buffer[64];
    const std::size_t n = std::min(word.size(), sizeof buffer);
    for (std::size_t i = 0; i < n; ++i)
        buffer[i] = Upper(word[i]);
    const std::string_view key(buffer, n);
    // Searched by halving, as the list is sorted.
    std::size_t lo = 0, hi = keywords_.size();
    // With the framework keywords AND, NOT, OR and the word or: mid 1 is NOT, which sorts before
    // OR, so lo becomes 2; mid 2 then matches and 31 is returned.
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        const int cmp = std::string_view(keywords_[mid].text).compare(key);
        if (cmp == 0)
            return keywords_[mid].code;
        if (cmp < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    return 0;
}

std::bitset<256> TParserRules::StandardDelimiters()
{
    std::bitset<256> d;
    // Byte 95, the underscore, is left out because StandardLetters counts it as a letter.
    for (int c = 33; c <= 47; ++c)
        d.set(c);
    for (int c = 58; c <= 64; ++c)
        d.set(c);
    for (int c = 91; c <= 94; ++c)
        d.set(c);
    d.set(96);
    for (int c = 123; c <= 126; ++c)
        d.set(c);
    return d;
}

std::bitset<256> TParserRules::StandardLetters()
{
    std::bitset<256> l;
    for (int c = 'A'; c <= 'Z'; ++c)
        l.set(c);
    for (int c = 'a'; c <= 'z'; ++c)
        l.set(c);
    l.set('_');
    // This lets the bytes of multi-byte characters join identifiers.
    for (int c = 128; c < 256; ++c)
        l.set(c);
    return l;
}

// ---------------------------------------------------------------------------------------------
// TParser

const TParserRules& TParser::FrameworkRules()
{
    // Built once on first use and shared by every parser made without rules of its own.
    static const TParserRules rules = [] {
        // The single delimiters 33 to 47, 58 to 64 and 91 to 96, numbered 1 to 28 in byte order.
        std::vector<TParserRules::Entry> symbols;
        int code = 0;
        auto add = [&](int from, int to) {
            for (int c = from; c <= to; ++c)
                symbols.push_back({std::string(1, static_cast<char>(c)), ++code});
        };
        // Byte 95 is a letter, and the two quote bytes are read as strings first, so ReadLexeme
        // never returns the codes given to these three bytes.
        add(33, 47);
        add(58, 64);
        add(91, 96);
        std::vector<TParserRules::Entry> keywords = {{"AND", 29}, {"NOT", 30}, {"OR", 31}};
        return TParserRules(TParserRules::StandardLetters(), TParserRules::StandardDelimiters(), "'\"",
                            {}, "//", false, false, std::move(symbols), std::move(keywords));
    }();
    return rules;
}

TParser::TParser(std::string_view text) : TParser(text, FrameworkRules()) {}

// Only the address of the rules is kept, so the rules must outlive the parser.
TParser::TParser(std::string_view text, const TParserRules& rules)
    : rules_(&rules), text_(text)
{
}

std::unique_ptr<TParser> TParser::Create(std::string_view text)
{
    return std::make_unique<TParser>(text);
}

void TParser::ToBegin()
{
    pos_ = 0;
    line_ = 1;
    lineStart_ = 0;
    prevPos_ = prevLen_ = 0;
    prevLine_ = 1;
    prevLineStart_ = 0;
    classState_ = 0;
    Reset();
}

TParser::TState TParser::SaveState() const
{
    return {pos_, line_, lineStart_, prevPos_, prevLen_, prevLine_, prevLineStart_, classState_};
}

// The text, the rules and the option fields are left untouched, so a read-ahead between SaveState
// and RestoreState is undone exactly.
void TParser::RestoreState(const TState& s)
{
    pos_ = s.pos;
    line_ = s.line;
    lineStart_ = s.lineStart;
    prevPos_ = s.prevPos;
    prevLen_ = s.prevLen;
    prevLine_ = s.prevLine;
    prevLineStart_ = s.prevLineStart;
    classState_ = s.classState;
}

int TParser::GetNext(std::string& lexeme)
{
    const int code = ReadLexeme(lexeme);
    LexemeRead(code);
    return code;
}

int TParser::ToLexeme(std::string_view text, std::string& lexeme)
{
    for (;;) {
        const int code = GetNext(lexeme);
        // The match is exact and is made against the lexeme as returned, so Uppered and
        // QuotedString change what matches. Returns the code of the match, or lcEnd.
        if (code == lcEnd || lexeme == text)
            return code;
    }
}

void TParser::SkipLines(std::size_t from, std::size_t to)
{
    // A carriage return, a line feed, or the pair counts as one line end.
    const char* s = text_.data();
    for (std::size_t i = from; i < to; ++i) {
        const char c = s[i];
        // For the text a, CR, LF, b, the CR at 1 counts the line and the LF at 2 only moves
        // lineStart_ to 3. The byte before from is checked too, so a pair split across two calls
        // still counts once.
        if (c == '\r' || (c == '\n' && (i == 0 || s[i - 1] != '\r'))) {
            ++line_;
            lineStart_ = i + 1;
        } else if (c == '\n') {
            lineStart_ = i + 1; // the line feed of a pair: the line starts after it
        }
    }
}

// QuotedString keeps the quotes. Otherwise openLen and closeLen bytes are cut off: 'abc' with pos_
// at 5 gives abc, an unterminated 'ab gives ab, and '' gives an empty lexeme.
void TParser::SetQuoted(std::string& lexeme, std::size_t start, std::size_t openLen, std::size_t closeLen)
{
    // [start, pos_) holds the whole literal; closeLen is 0 when it ran to the end of the text.
    if (QuotedString) {
        lexeme.assign(text_, start, pos_ - start);
        return;
    }
    const std::size_t inner = start + openLen;
    const std::size_t end = pos_ - closeLen;
    if (end > inner)
        lexeme.assign(text_, inner, end - inner);
    else
        lexeme.clear();
}

void TParser::Unknown(unsigned char c) const
{
    static const char hex[] = "0123456789ABCDEF";
    std::string message = "Parser: The unknown symbol '";
    message += static_cast<char>(c);
    message += "'  $00";
    // The high and low four bits become two hex digits, so byte 27 gives 1B.
    message += hex[c >> 4];
    message += hex[c & 15];
    throw EParserError(message);
}

int TParser::ReadLexeme(std::string& lexeme)
{
    const TParserRules& r = *rules_;
    const char* s = text_.data();
    const std::size_t n = text_.size();

    std::size_t start = pos_;
    std::size_t startLine = line_;
    std::size_t startLineStart = lineStart_;
    // finish stores the span and start line of the returned lexeme as the previous one. mark moves
    // the start past skipped blanks and comments, so they stay outside that span.
    auto finish = [&](int code) {
        prevPos_ = start;
        prevLen_ = pos_ - start;
        prevLine_ = startLine;
        prevLineStart_ = startLineStart;
        return code;
    };
    auto mark = [&] {
        start = pos_;
        startLine = line_;
        startLineStart = lineStart_;
    };

    for (;;) {
        // 1. Blanks.
        mark();
        while (pos_ < n && TParserRules::IsBlank(static_cast<unsigned char>(s[pos_])))
            ++pos_;
        if (pos_ > start) {
            SkipLines(start, pos_);
            if (!OmitBlanks) {
                lexeme.assign(text_, start, pos_ - start);
                return finish(lcBlank);
            }
        }
        // 2. End of the text.
        mark();
        // pos_ stays at the end, so further calls keep returning lcEnd with an empty lexeme.
        if (pos_ >= n) {
            lexeme.clear();
            return finish(lcEnd);
        }
        // 3. Comments.
        bool comment = false;
        const std::string& lc = r.LineComment();
        if (!lc.empty() && s[pos_] == lc[0] && n - pos_ >= lc.size()
            && std::memcmp(s + pos_, lc.data(), lc.size()) == 0) {
            // Stops before the line end and leaves it for the next pass; the comment itself holds
            // no line end, so it needs no SkipLines.
            const std::size_t e = text_.find_first_of("\r\n", pos_ + lc.size());
            pos_ = e == std::string::npos ? n : e;
            comment = true;
        } else if (s[pos_] == '/' && pos_ + 1 < n && s[pos_ + 1] == '*') {
            // Recognized whatever the rules say. An unterminated block comment runs to the end of
            // the text, and SkipLines counts the lines it spans.
            const std::size_t e = text_.find("*/", pos_ + 2);
            pos_ = e == std::string::npos ? n : e + 2;
            SkipLines(start, pos_);
            comment = true;
        }
        if (!comment)
            break;
        if (!OmitComments) {
            lexeme.assign(text_, start, pos_ - start);
            return finish(lcComment);
        }
    }

    const unsigned char c = static_cast<unsigned char>(s[pos_]);

    // 5. Identifiers, keywords and q-quoted literals (a letter of the class wins over a delimiter).
    if (r.IsLetter(c)) {
        ++pos_;
        while (pos_ < n) {
            const unsigned char d = static_cast<unsigned char>(s[pos_]);
            if (!r.IsLetter(d) && !TParserRules::IsDigit(d))
                break;
            ++pos_;
        }
        // Only a lone q or Q directly before a string quote starts one; qx followed by a quote is
        // read as an identifier and then a string.
        if (r.QQuotedLiterals() && pos_ - start == 1 && (c == 'q' || c == 'Q') && pos_ < n
            && r.IsStringQuote(static_cast<unsigned char>(s[pos_]))) {
            const char quote = s[pos_];
            const std::size_t q = pos_;
            std::size_t closeLen = 0;
            if (q + 1 >= n) {
                pos_ = n;
                if (QuotedString)
                    lexeme.assign(text_, start, pos_ - start);
                else
                    lexeme.clear();
                return finish(lcString);
            }
            const char open = s[q + 1];
            char close = open;
            switch (open) {
            case '(': close = ')'; break;
            case '<': close = '>'; break;
            case '[': close = ']'; break;
            case '{': close = '}'; break;
            default: break;
            }
            std::size_t i = q + 2;
            pos_ = n;
            // For q'[it's]', the ] at 7 is followed by the quote at 8, so pos_ becomes 9, closeLen
            // becomes 2 and the lexeme is it's. A ] not followed by the quote is passed over.
            // Searching only up to n-1 keeps s[i+1] in range.
            while (i + 1 < n) {
                const void* hit = std::memchr(s + i, close, n - 1 - i);
                if (!hit)
                    break;
                i = static_cast<std::size_t>(static_cast<const char*>(hit) - s);
                if (s[i + 1] == quote) {
                    pos_ = i + 2;
                    closeLen = 2;
                    break;
                }
                ++i;
            }
            SkipLines(start, pos_);
            SetQuoted(lexeme, start, 3, closeLen);
            return finish(lcString);
        }
        const std::string_view word(s + start, pos_ - start);
        const int code = r.FindKeyword(word);
        // Keywords come back under their own code, uppercased only when Uppered is set; other
        // words come back as lcIdent in their original case.
        if (code > 0) {
            lexeme.assign(word);
            if (Uppered)
                for (char& ch : lexeme)
                    ch = Upper(ch);
            return finish(code);
        }
        lexeme.assign(word);
        return finish(lcIdent);
    }

    // 4. Delimiters: string literals, quoted identifiers, symbols.
    if (r.IsDelimiter(c)) {
        // A quote byte counts only if it is also a delimiter. The first closing byte ends the
        // literal with no escape, so 'it''s' reads as 'it' and then 's'. With no closing byte, the
        // literal runs to the end of the text.
        if (r.IsStringQuote(c) || r.IdentClose(c) != 0) {
            const bool string = r.IsStringQuote(c);
            const char close = string ? static_cast<char>(c) : static_cast<char>(r.IdentClose(c));
            const void* hit = pos_ + 1 < n ? std::memchr(s + pos_ + 1, close, n - pos_ - 1) : nullptr;
            std::size_t closeLen = 0;
            if (hit) {
                pos_ = static_cast<std::size_t>(static_cast<const char*>(hit) - s) + 1;
                closeLen = 1;
            } else {
                pos_ = n;
            }
            SkipLines(start, pos_);
            SetQuoted(lexeme, start, 1, closeLen);
            return finish(string ? lcString : lcIdent);
        }
        const auto [code, len] = r.MatchSymbol(std::string_view(s + pos_, n - pos_));
        if (code > 0) {
            pos_ += len;
            lexeme.assign(text_, start, len);
            return finish(code);
        }
        // A delimiter without a symbol entry, such as { under the framework rules, comes back
        // alone as lcSymbol.
        ++pos_;
        lexeme.assign(1, static_cast<char>(c));
        return finish(lcSymbol);
    }

    // 6. Numbers.
    if (TParserRules::IsDigit(c)) {
        while (pos_ < n && TParserRules::IsDigit(static_cast<unsigned char>(s[pos_])))
            ++pos_;
        // The separator joins the number only when a digit follows it. So 3.14 is one number, a
        // separator followed by a space ends the number before it, and 1e5 gives 1 and then the
        // identifier e5.
        if (pos_ + 1 < n && s[pos_] == DecSeparator
            && TParserRules::IsDigit(static_cast<unsigned char>(s[pos_ + 1]))) {
            pos_ += 2;
            while (pos_ < n && TParserRules::IsDigit(static_cast<unsigned char>(s[pos_])))
                ++pos_;
        }
        lexeme.assign(text_, start, pos_ - start);
        return finish(lcNumber);
    }

    // 7. Anything else.
    Unknown(c);
}
