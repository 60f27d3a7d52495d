/*
 * Builds the conversion-error text with the text quoted as given, e.g. "'$G1' is not a valid
 * integer value".
 */
#include "qvlbib7/Erros.h"

std::string Texto_Inteiro_Invalido(const std::string& texto)
{
    return "'" + texto + "' is not a valid integer value";
}
