#pragma once
#include <stdexcept>

// A failure of the desktop-database engine, with its English text.
class EDBEngineError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
