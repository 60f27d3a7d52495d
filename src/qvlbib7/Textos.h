#pragma once
// String helpers for fixed-width fields, leading zeros, character filtering and paths.
#include <bitset>
#include <string>
#include <string_view>

using Conjunto_Caracteres = std::bitset<256>;

// The platform's folder separator, appended by Inclui_Barra.
inline constexpr char Barra = '/';

std::string Inclui_Barra(const std::string& caminho);
std::string Ajusta_Tamanho(const std::string& texto, std::size_t n);
std::string Zeros_Esquerda(const std::string& texto, std::size_t n);
std::string Remove_Zeros(std::string_view texto);
std::string Remove_Caracteres(const std::string& texto, const Conjunto_Caracteres& conjunto);
std::string Filtra_Erro(const std::string& texto);
// Overwrites the caller's text with blanks, keeping its length; meant for secrets.
void Limpa_Texto(std::string& texto);

// Without every character of code 32 or less at either end.
std::string_view Apara(std::string_view texto);
inline bool Em_Branco(std::string_view texto) { return Apara(texto).empty(); }
