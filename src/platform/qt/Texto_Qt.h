#pragma once
// The program's 8-bit texts on the screen: UTF-8 when they are valid UTF-8, otherwise Windows-1252.
#include <QString>

#include <string>

QString Para_Tela(const std::string& texto);
// What the operator typed, as the program's bytes (UTF-8).
std::string Da_Tela(const QString& texto);
