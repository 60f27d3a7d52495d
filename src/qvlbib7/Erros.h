#pragma once
// Exceptions of the utility library. Their texts reach the operator as they stand.
#include <stdexcept>
#include <string>

// A text that does not convert to a number (a bad hex pair, a non-numeric script key).
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Reading or closing a text file that is not open, or a failing read.
class EInOutError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The text of the conversion error for a text that is not a whole number.
std::string Texto_Inteiro_Invalido(const std::string& texto);
