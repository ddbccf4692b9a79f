#pragma once
// What the printing tests share: a private copy of the databases, a program folder whose
// informes/ holds the installation's templates, receipts made with plain SQL and print rows read
// back by column.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>
#include <QVariant>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "core/informes/imprimir.h"
#include "db/dataset.h"
#include "support/entorno_prueba.h"

namespace pruebas {

// A receipt of the sample batch 1, building 12, owner 1 (VeriFactu off), series 1.
struct TRecibo
{
    int codigo;
    QString apeynom = QStringLiteral("PAGADOR DE PRUEBA");
    double importe = 100;
    double cobrado = 0;
    QString banco = {};
    int propietario = 1;
    int pagador = 2;
    int remesa = 1;
    QString refrecibo = {};            // empty: the code, ten digits
    QString factura = {};              // ULTFACTURA; empty stores NULL
    QString fecha = QStringLiteral("2024-03-01");
    int finca = 12;
};

class PruebaImpresion : public ::testing::Test
{
protected:
    PruebaImpresion() : rutaAnterior_(RutaPrograma)
    {
        RutaPrograma = programa_.path();
        QDir().mkpath(Informes());
        const QDir origen(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports"));
        for (const QString &f : origen.entryList({QStringLiteral("*.informe")}, QDir::Files))
            EXPECT_TRUE(QFile::copy(origen.filePath(f), Informes() + u'/' + f)) << f.toStdString();
    }
    ~PruebaImpresion() override { RutaPrograma = rutaAnterior_; }

    QString Informes() const { return programa_.filePath(QStringLiteral("informes")); }
    QString Salida(const QString &nombre) const { return salida_.filePath(nombre); }

    void Recibo(const TRecibo &r)
    {
        const QString ref = r.refrecibo.isEmpty() ? QString::number(r.codigo).rightJustified(10, u'0') : r.refrecibo;
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral(
            "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, INMUEBLE, REFRECIBO, "
            "FECHAEMISION, CODREMESAS, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, PROPIETARIO, "
            "CODINMUEBLE, CODPROPIETARIO, CODFINCA, CODSERIE, ULTFACTURA, IBAN, BANCO, SUCURSAL, DC, CUENTA) "
            "VALUES (:C, :P, :P, :N, '11111111H', 'CL MAYOR 12 1 A', :R, :F, :REM, :I, 0, 0, :I, :COB, "
            "'PROPIETARIO', 101, :PROP, :FINCA, 1, :FAC, 'ES79', :B, '0813', '61', '0123456789')"));
        q.ParamByName(QStringLiteral("C")) = r.codigo;
        q.ParamByName(QStringLiteral("P")) = r.pagador;
        q.ParamByName(QStringLiteral("N")) = r.apeynom;
        q.ParamByName(QStringLiteral("R")) = ref;
        q.ParamByName(QStringLiteral("F")) = r.fecha;
        q.ParamByName(QStringLiteral("REM")) = r.remesa;
        q.ParamByName(QStringLiteral("I")) = r.importe;
        q.ParamByName(QStringLiteral("COB")) = r.cobrado;
        q.ParamByName(QStringLiteral("PROP")) = r.propietario;
        q.ParamByName(QStringLiteral("FINCA")) = r.finca;
        q.ParamByName(QStringLiteral("FAC")) = r.factura.isEmpty() ? QVariant() : QVariant(r.factura);
        q.ParamByName(QStringLiteral("B")) = r.banco;
        q.ExecSQL();
    }
    void Linea(int recibo, const QString &texto, double base, int concepto = 2, const QString &lecturas = {})
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE, "
                                "CODCONCEPTO, LECTURAS) VALUES (GEN_ID(GEN_ALQ_ATRIVAR_R, 1) + 1000, :R, :D, :B, :B, :C, :L)"));
        q.ParamByName(QStringLiteral("R")) = recibo;
        q.ParamByName(QStringLiteral("D")) = texto;
        q.ParamByName(QStringLiteral("B")) = base;
        q.ParamByName(QStringLiteral("C")) = concepto;
        q.ParamByName(QStringLiteral("L")) = lecturas.isEmpty() ? QVariant() : QVariant(lecturas);
        q.ExecSQL();
    }

    // The print row `codigo` by column; empty when there is none.
    static QHash<QString, QVariant> Fila(int codigo)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT * FROM IMP_RECIBO WHERE CODIGO = :C"));
        q.ParamByName(QStringLiteral("C")) = codigo;
        q.Open();
        QHash<QString, QVariant> fila;
        if (!q.IsEmpty())
            for (const QString &c : q.FieldNames())
                fila.insert(c, q.FieldByName(c).Value());
        return fila;
    }
    static QString Texto(const QHash<QString, QVariant> &fila, const char *columna)
    {
        return db::VariantToString(fila.value(QLatin1String(columna)));
    }
    int Filas() { return entorno.Entero(QStringLiteral("SELECT COUNT(*) FROM IMP_RECIBO")); }

    EntornoPrueba entorno;

private:
    QTemporaryDir programa_, salida_;
    QString rutaAnterior_;
};

} // namespace pruebas
