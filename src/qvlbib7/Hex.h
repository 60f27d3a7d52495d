#pragma once
// Hex text: two upper-case digits per byte on output, either case on input.
#include <string>
#include <string_view>

std::string Hex_Codifica(std::string_view bytes);
// An odd last digit is ignored; a pair that is not two hex digits raises EConvertError
// "'$XY' is not a valid integer value" and nothing is returned.
std::string Hex_Decodifica(std::string_view hex);
// The same into a buffer the caller reuses; on failure the buffer's content is unspecified.
void Hex_Decodifica(std::string_view hex, std::string& bytes);
