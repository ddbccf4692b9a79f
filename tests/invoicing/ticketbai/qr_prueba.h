#pragma once
// A QR text's query read back by a decoder that is not the program's: Python's urllib.parse, as any
// reader of the printed code would read it ("+" a blank, "%2B" a "+").
#include <map>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

inline std::map<QString, QString> ConsultaDecodificada(const QString &url)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import json, sys, urllib.parse\n"
                                 "q = urllib.parse.urlsplit(sys.argv[1]).query\n"
                                 "print(json.dumps(dict(urllib.parse.parse_qsl(q, keep_blank_values=True, strict_parsing=True))))"),
                  url});
    std::map<QString, QString> valores;
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        return valores;
    const QJsonObject o = QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    for (auto i = o.begin(); i != o.end(); ++i)
        valores[i.key()] = i.value().toString();
    return valores;
}
