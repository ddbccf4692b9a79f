#include "documents/etiquetas/etiquetas.h"

#include <stdexcept>

#include <QFile>
#include <QSaveFile>

#include "core/base/defines.h"
#include "core/base/textos.h"
#include "db/dataset.h"
#include "office/docx.h"
#include "sys/error.h"
#include "xml/writer.h"

namespace {

QString Campo(db::Dataset &datos, const char *nombre)
{
    db::Field *f = datos.FindField(QString::fromLatin1(nombre));
    return f && !f->IsNull() ? f->AsString() : QString();
}

QByteArray EnWindows1252(const QString &linea)
{
    // Field by field: the code page writer turns control characters into blanks, the TABs among them.
    QByteArrayList trozos;
    for (const QString &trozo : linea.split(u'\t'))
        trozos.append(CodificaWindows1252(trozo));
    return trozos.join('\t');
}

struct Hoja
{
    int filas;
    int columnas;
};

Hoja HojaDe(int formato)
{
    static const Hoja hojas[] = {{7, 2}, {7, 3}, {8, 2}, {8, 3}, {8, 3}, {10, 2}};
    return hojas[(formato >= 0 && formato < 6) ? formato : 0];
}

// The printed lines of one label from a line of the labels file.
QStringList LineasDeEtiqueta(const QString &linea)
{
    QStringList f = linea.split(u'\t');
    while (f.size() < 10)
        f.append(QString());
    const auto une = [](const QStringList &partes) {
        QStringList llenas;
        for (const QString &p : partes)
            if (!p.trimmed().isEmpty())
                llenas.append(p.trimmed());
        return llenas.join(u' ');
    };
    QStringList lineas = {f[0].trimmed(), une({f[6], f[2], f[4], f[5], f[3]}), f[8].trimmed(), une({f[9], f[7]})};
    lineas.removeAll(QString());
    return lineas;
}

} // namespace

QString CabeceraEtiquetas()
{
    return QStringLiteral("APEYNOM\tCP\tDIR\tDIRLETRA\tDIRNUM\tDIRPISO\tDIRSIGLA\tPAIS\tPOB\tPROVINCIA");
}

QString LineaEtiqueta(const QString &apeynom, const QString &cp, const QString &dir, const QString &dirletra,
                      const QString &dirnum, const QString &dirpiso, const QString &dirsigla, const QString &pais,
                      const QString &pob, const QString &provincia)
{
    QString linea = QStringList{apeynom, QString(), dir, dirletra, dirnum, dirpiso, dirsigla, pais,
                                cp.trimmed() + u' ' + pob, provincia}
                        .join(u'\t');
    linea.replace(u'.', u' ');
    linea = Recorta(linea);
    linea.replace(u'-', QChar(0x00B7));
    linea.replace(u'"', u' ');
    return linea;
}

QString SqlEtiquetasInquilinos(bool soloConCorreo)
{
    return QStringLiteral(
               " select DISTINCT C.APEYNOM, C.CP, C.DIR, C.DIRLETRA, C.DIRNUM, C.DIRPISO, C.DIRSIGLA, C.NIF, C.PAIS, "
               "C.POB, C.PROVINCIA, TEL, C.MAIL  FROM ALQ_FINCAS F, ALQ_inquilinos C, ALQ_INMUEBLES I  WHERE F.CODIGO = "
               "I.CODFINCA AND I.CODINQUILINO1 = C.CODIGO  and c.apeynom >=:desdeinquilino  and c.apeynom "
               "<=:hastainquilino  and f.nombre_Finca >=:desdeFinca  and f.nombre_Finca <= :hastaFinca")
        + (soloConCorreo ? QStringLiteral(" and  c.mail <>'' and c.mail is not null ") : QString())
        + QStringLiteral(" order by c.apeynom ");
}

QString SqlEtiquetasPropietarios(bool soloActivos, bool soloConCorreo)
{
    if (soloConCorreo)
        return QStringLiteral(
            " select DISTINCT C.APEYNOM,C.MAIL, C.CP, C.DIR, C.DIRLETRA, C.DIRNUM, C.DIRPISO, C.DIRSIGLA, C.NIF, C.PAIS, "
            "C.POB, C.PROVINCIA, TEL  FROM ALQ_PROPIETARIOS C WHERE c.apeynom >=:desdepropietario  and c.apeynom "
            "<=:hastapropietario  and  c.mail <>'' and c.mail is not null  order by c.apeynom ");
    return QStringLiteral(" select DISTINCT C.APEYNOM, c.mail, C.CP, C.DIR, C.DIRLETRA, C.DIRNUM, C.DIRPISO, C.DIRSIGLA, "
                          "C.NIF, C.PAIS, C.POB, C.PROVINCIA, TEL  FROM ALQ_PROPIETARIOS C WHERE c.apeynom "
                          ">=:desdepropietario  and c.apeynom <=:hastapropietario ")
        + (soloActivos ? QStringLiteral(" and c.codigo in ( select d.codpropietario from alq_fincas f , "
                                        "alq_inmuebles_indivisos d  where f.codigo = d.codfinca and d.codpropietario = "
                                        "c.codigo and f.activa ='S') ")
                       : QString())
        + QStringLiteral(" order by c.apeynom ");
}

QString DesdeRango(const QString &texto, int ancho)
{
    return RellenaDerecha(texto.trimmed(), ancho, u' ');
}

QString HastaRango(const QString &texto, int ancho)
{
    return RellenaDerecha(texto.trimmed(), ancho, QChar(218));
}

QStringList LineasEtiquetas(db::Dataset &datos)
{
    QStringList lineas = {CabeceraEtiquetas()};
    for (datos.First(); !datos.Eof(); datos.Next())
        lineas.append(LineaEtiqueta(Campo(datos, "APEYNOM"), Campo(datos, "CP"), Campo(datos, "DIR"),
                                    Campo(datos, "DIRLETRA"), Campo(datos, "DIRNUM"), Campo(datos, "DIRPISO"),
                                    Campo(datos, "DIRSIGLA"), Campo(datos, "PAIS"), Campo(datos, "POB"),
                                    Campo(datos, "PROVINCIA")));
    return lineas;
}

void MontarTXT(db::Dataset &datos, const QString &nombre_fichero, bool &existe_registros)
{
    const QStringList lineas = LineasEtiquetas(datos);
    existe_registros = lineas.size() > 1;
    QByteArray bytes;
    for (const QString &linea : lineas)
        bytes += EnWindows1252(linea) + "\r\n";
    QSaveFile f(nombre_fichero);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit())
        throw platform::Refusal(QStringLiteral("No se ha podido escribir el fichero de etiquetas %1")
                                     .arg(nombre_fichero));
}

QString FicheroEtiquetas()
{
    return RutaProgramaBase + QStringLiteral("/informes/ETIQUETAS.txt");
}

const QStringList &FormatosEtiquetas()
{
    static const QStringList formatos = {"Formato 7x2",  "Formato 7x3",            "Formato 8x2",
                                         "Formato 8x3 (apli)", "Formato 8x3 (standard)", "Formato 10x2"};
    return formatos;
}

office::Document DocumentoEtiquetas(const QStringList &lineas, int formato)
{
    const Hoja hoja = HojaDe(formato);
    // A4 in twentieths of a point: labels fill the sheet edge to edge, the rows of exact height.
    constexpr int ancho = 11906, alto = 16838, margen = 284;
    const int altoEtiqueta = (alto - 2 * margen) / hoja.filas;
    const int anchoEtiqueta = ancho / hoja.columnas;
    xml::Writer w;
    w.Start("w:tbl").Start("w:tblPr");
    w.Empty("w:tblW", {{"w:w", QString::number(ancho)}, {"w:type", QStringLiteral("dxa")}});
    w.Empty("w:tblLayout", {{"w:type", QStringLiteral("fixed")}});
    w.Start("w:tblCellMar");
    w.Empty("w:left", {{"w:w", QStringLiteral("170")}, {"w:type", QStringLiteral("dxa")}});
    w.Empty("w:right", {{"w:w", QStringLiteral("113")}, {"w:type", QStringLiteral("dxa")}});
    w.End().End().Start("w:tblGrid");
    for (int c = 0; c < hoja.columnas; ++c)
        w.Empty("w:gridCol", {{"w:w", QString::number(anchoEtiqueta)}});
    w.End();
    const QStringList personas = lineas.mid(1);
    const int celdas = std::max<qsizetype>(1, (personas.size() + hoja.columnas - 1) / hoja.columnas) * hoja.columnas;
    for (int i = 0; i < celdas; ++i) {
        if (i % hoja.columnas == 0) {
            w.Start("w:tr").Start("w:trPr").Empty("w:cantSplit");
            w.Empty("w:trHeight", {{"w:val", QString::number(altoEtiqueta)}, {"w:hRule", QStringLiteral("exact")}});
            w.End();
        }
        w.Start("w:tc").Start("w:tcPr");
        w.Empty("w:tcW", {{"w:w", QString::number(anchoEtiqueta)}, {"w:type", QStringLiteral("dxa")}});
        w.Empty("w:vAlign", {{"w:val", QStringLiteral("center")}});
        w.End();
        const QStringList texto = i < personas.size() ? LineasDeEtiqueta(personas[i]) : QStringList();
        if (texto.isEmpty())
            w.Empty("w:p");
        for (const QString &l : texto)
            w.Start("w:p").Start("w:r").Start("w:t").Attribute("xml:space", "preserve").Text(l).End().End().End();
        w.End();
        if (i % hoja.columnas == hoja.columnas - 1)
            w.End();
    }
    office::Document doc = office::Document::Blank();
    doc.AppendBodyXml(w.Bytes());
    // The labels take the whole sheet but a thin band above and below.
    doc.SetMargins(margen, 0, margen, 0);
    return doc;
}

QStringList CorreosDe(db::Dataset &datos)
{
    QStringList correos;
    for (datos.First(); !datos.Eof(); datos.Next()) {
        const QString correo = Campo(datos, "MAIL").trimmed();
        if (!correo.isEmpty())
            correos.append(correo);
    }
    return correos;
}
