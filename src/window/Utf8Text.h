#pragma once

// The core's text is UTF-8; Qt's is QString. The window crosses between them here only, paths
// included: QFile::encodeName and decodeName would take the ANSI code page on Windows and
// mangle every name outside it.

#include <QString>
#include <string>
#include <string_view>

namespace vistrelle {

// Bytes that are not UTF-8 (file names may hold them) show as replacement characters.
inline QString FromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

inline std::string ToUtf8(const QString& text) {
    return text.toUtf8().toStdString();
}

} // namespace vistrelle
