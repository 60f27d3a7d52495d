/*
 * Converts between the program's 8-bit texts and Qt strings. Para_Tela first decodes the whole
 * text as UTF-8 and keeps that result only when no byte was invalid; otherwise it rebuilds the
 * string byte by byte.
 */
#include "platform/qt/Texto_Qt.h"

#include <QStringDecoder>

namespace {

// Code points of the bytes 0x80 to 0x9F in Windows-1252; the five unassigned ones map to themselves.
constexpr char16_t cp1252_alto[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

} // namespace

QString Para_Tela(const std::string& texto)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString resultado = utf8.decode(QByteArrayView(texto.data(), static_cast<qsizetype>(texto.size())));
    if (!utf8.hasError())
        return resultado;
    resultado.clear();
    resultado.reserve(static_cast<qsizetype>(texto.size()));
    for (const char c : texto) {
        const auto byte = static_cast<unsigned char>(c);
        // Bytes 0x80 to 0x9F go through the table; every other byte becomes the code point of
        // equal value, so 0xE9 gives U+00E9.
        resultado += byte >= 0x80 && byte < 0xA0 ? QChar(cp1252_alto[byte - 0x80]) : QChar(byte);
    }
    return resultado;
}

std::string Da_Tela(const QString& texto)
{
    return texto.toStdString();
}
