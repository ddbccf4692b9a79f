#pragma once
// Text written into XML by hand: the escapes for "&", "<" and ">".

#include <QString>

inline QString EscapaXml(QString texto)
{
    return texto.replace(QLatin1Char('&'), QStringLiteral("&amp;"))
        .replace(QLatin1Char('<'), QStringLiteral("&lt;"))
        .replace(QLatin1Char('>'), QStringLiteral("&gt;"));
}
