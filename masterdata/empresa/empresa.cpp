#include "masterdata/empresa/empresa.h"

#include <algorithm>

#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include "core/arranque/defines.h"
#include "core/arranque/moduloDatos.h"
#include "core/comun/textos.h"
#include "db/dataset.h"

const std::vector<CampoFicha> &CamposEmpresa()
{
    static const std::vector<CampoFicha> campos = {
        {"CODIGO", {}, Editor::Ninguno},    // from GEN_REMESAS when the row is new
        {"NOMBRE", "Nombre", Editor::Texto, Mayusculas},
        {"DIRECCION", "Dirección", Editor::Texto, Mayusculas},
        {"PROVINCIA", "Provincia", Editor::Texto, Mayusculas},
        {"MUNICIPIO", "Municipio", Editor::Texto, Mayusculas},
        {"CODPOSTAL", "Código postal", Editor::Texto, Mayusculas},
        {"CIF", "Cif", Editor::Texto, Mayusculas},
        {"TELEFONO", "Teléfono", Editor::Texto, Mayusculas},
        {"FAX", "Fax", Editor::Texto, Mayusculas},
        {"MAIL", "E-mail", Editor::Texto},    // lower case: the window's own box rule
        {"LOGO", "Logotipo", Editor::Imagen},
    };
    return campos;
}

int NuevoCodigoEmpresa()
{
    return db::VariantToInteger(
        db::ReadValue(dm->datos, dm->transacion, QStringLiteral("SELECT GEN_ID(GEN_REMESAS, 1) FROM RDB$DATABASE")));
}

std::optional<TRechazo> CompruebaEmpresa(const TDatosEmpresa &datos)
{
    const QString cif = Recorta(datos.cif);
    if (cif.isEmpty() || cif == QLatin1String(CifProvisional))
        return TRechazo{QStringLiteral("CIF"), QStringLiteral("Debe indicar el cif de la empresa")};
    const std::pair<const QString &, TRechazo> obligatorios[] = {
        {datos.nombre, {QStringLiteral("NOMBRE"), QStringLiteral("Debe indicar el nombre de la empresa")}},
        {datos.direccion, {QStringLiteral("DIRECCION"), QStringLiteral("Debe indicar la dirección de la empresa")}},
        {datos.municipio, {QStringLiteral("MUNICIPIO"), QStringLiteral("Debe indicar el municipio")}},
        {datos.provincia, {QStringLiteral("PROVINCIA"), QStringLiteral("Debe indicar la provincia")}},
        {datos.codpostal, {QStringLiteral("CODPOSTAL"), QStringLiteral("Debe indicar el código postal")}},
    };
    for (const auto &[valor, rechazo] : obligatorios)
        if (Recorta(valor).isEmpty())
            return rechazo;
    return std::nullopt;
}

void CopiaEmpresaAVerifactu(const QString &nombre, const QString &cif)
{
    db::ExecSql(dm->datos, dm->transacion,
                QStringLiteral("update verifactu  e set e.EMPRESA_NOMBRE =:nombre , e.EMPRESA_CIF=:cif"),
                {{QStringLiteral("nombre"), Recorta(nombre)}, {QStringLiteral("cif"), Recorta(cif)}});
}

QString ImportaLogo(const QString &fichero, QString *fallo)
{
    const auto falla = [&](const QString &texto) {
        if (fallo)
            *fallo = texto;
        return QString();
    };
    QImageReader lector(fichero);
    lector.setAutoTransform(true);    // a photograph as it was taken, not as its sensor lay
    const QImage imagen = lector.read();
    if (imagen.isNull() || imagen.width() <= 0)
        return falla(QStringLiteral("No se puede leer la imagen %1: %2").arg(Entrecomillado(fichero), lector.errorString()));
    const int alto = std::max(1, int(qint64(imagen.height()) * AnchoLogo / imagen.width()));
    // JPEG has no transparency: what the picture leaves transparent prints as white paper, not black.
    QImage logo(AnchoLogo, alto, QImage::Format_RGB32);
    logo.fill(Qt::white);
    {
        QPainter pintor(&logo);
        pintor.setRenderHint(QPainter::SmoothPixmapTransform);
        pintor.drawImage(logo.rect(), imagen);
    }
    const QString destino = RutaPrograma + QStringLiteral("/logo.jpg");
    QImageWriter escritor(destino, "jpeg");
    if (!escritor.write(logo))
        return falla(QStringLiteral("No se puede guardar el logotipo en %1: %2").arg(Entrecomillado(destino), escritor.errorString()));
    return destino;
}
