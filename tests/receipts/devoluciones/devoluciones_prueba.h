#pragma once
// Receipts of the return tests, in batches 40 (charged 5 September 2024) and 41 (charged 5 October
// 2024), all domiciled, owner 1, building 12, collected through the real payment procedure:
//   9401 ANA RUIZ PONS      0000009401  100.00 collected
//   9402 BEATRIZ SOLA MAS   0000009402   60.00 collected
//   9403 CARLOS VIDAL REY   0000009403   80.00 returned on 2024-09-20, not collected again
//   9404 DIANA FERRER GIL   DUPLICADA1   50.00 collected      (same reference as 9405)
//   9405 ELENA MORA CANO    DUPLICADA1   70.00 collected
//   9406 (no payer name)    0000009406   40.00 collected
//   9407 FELIPE ROS LEON    0000009407   90.00 returned, 30.00 of it paid again at the counter
//   9408 GLORIA PAZ SANZ    0000009408   25.50 returned, batch 41
// plus 9409 HUGO LARA DIAZ, returned but not domiciled (no bank), batch 40.

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

#include "core/base/moduloDatos.h"
#include "db/dataset.h"
#include "receipts/caja/cobros.h"
#include "support/entorno_prueba.h"

struct DevolucionesDePrueba
{
    explicit DevolucionesDePrueba(EntornoPrueba &entorno)
    {
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, "
                                       "NUMERORECIBOS, EUROTOTAL, FALTA) VALUES (40, 'RECIBOS SEPTIEMBRE 2024', "
                                       "'2024-09-01', '2024-09-05', 8, 515, '2024-08-28')"));
        entorno.Ejecuta(QStringLiteral("INSERT INTO ALQ_REMESAS (CODREMESAS, TEXTOREMESA, FECHAEMISION, FECHACARGO, "
                                       "NUMERORECIBOS, EUROTOTAL, FALTA) VALUES (41, 'RECIBOS OCTUBRE 2024', "
                                       "'2024-10-01', '2024-10-05', 1, 25.5, '2024-09-28')"));
        const struct { int codigo; const char *nombre, *ref; double importe, cobrado; bool devuelto; int remesa;
                       const char *banco; } recibos[] = {
            {9401, "ANA RUIZ PONS", "0000009401", 100, 100, false, 40, "2100"},
            {9402, "BEATRIZ SOLA MAS", "0000009402", 60, 60, false, 40, "2100"},
            {9403, "CARLOS VIDAL REY", "0000009403", 80, 0, true, 40, "2100"},
            {9404, "DIANA FERRER GIL", "DUPLICADA1", 50, 50, false, 40, "2100"},
            {9405, "ELENA MORA CANO", "DUPLICADA1", 70, 70, false, 40, "2100"},
            {9406, "", "0000009406", 40, 40, false, 40, "2100"},
            {9407, "FELIPE ROS LEON", "0000009407", 90, 30, true, 40, "0049"},
            {9408, "GLORIA PAZ SANZ", "0000009408", 25.5, 0, true, 41, "2100"},
            {9409, "HUGO LARA DIAZ", "0000009409", 15, 0, true, 40, ""}};
        for (const auto &r : recibos) {
            db::Dataset q(dm->datos, dm->transacion);
            q.SetSQL(QStringLiteral(
                "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODINQUILINO, CODPAGADOR, APEYNOM, NIF, INMUEBLE, REFRECIBO, "
                "FECHAEMISION, FECHACARGO, CODREMESAS, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, "
                "AEUROPRINCIPAL, AEUROIVA, AEUROIRPF, PROPIETARIO, CODINMUEBLE, CODPROPIETARIO, CODFINCA, CODSERIE, "
                "IBAN, BANCO, SUCURSAL, DC, CUENTA, DEVUELTO, FECHADEVOLUCION, MOTIVODEVOLUCION) VALUES (:C, 0, 0, :N, "
                "'11111111H', 'CL MAYOR 12 1 A', :R, '2024-09-01', '2024-09-05', :REM, :I, 0, 0, :I, 0, 0, 0, 0, "
                "'JOSÉ ÁLVAREZ RUIZ', 101, 1, 12, 1, 'ES79', :B, '0813', '61', '0123456789', :D, :FD, :MD)"));
            q.ParamByName(QStringLiteral("C")) = r.codigo;
            q.ParamByName(QStringLiteral("N")) = QString::fromUtf8(r.nombre);
            q.ParamByName(QStringLiteral("R")) = QString::fromLatin1(r.ref);
            q.ParamByName(QStringLiteral("REM")) = r.remesa;
            q.ParamByName(QStringLiteral("I")) = r.importe;
            q.ParamByName(QStringLiteral("B")) = QString::fromLatin1(r.banco);
            q.ParamByName(QStringLiteral("D")) = r.devuelto ? QVariant(QStringLiteral("S")) : QVariant();
            q.ParamByName(QStringLiteral("FD")) = r.devuelto ? QVariant(QDateTime(QDate(2024, 9, 20), QTime(0, 0))) : QVariant();
            q.ParamByName(QStringLiteral("MD")) = r.devuelto ? QVariant(QStringLiteral("Incorriente")) : QVariant();
            q.ExecSQL();
            if (r.cobrado > 0)
                DaCobroRecibo(r.codigo, QDate(2024, 9, 10), r.cobrado);
        }
        dm->transacion.CommitRetaining();
    }

    // Collected receipts `desde` to before `hasta` of batch 41, each its code as reference (ten digits)
    // and "PAGADOR " and its code as payer.
    void Consecutivos(EntornoPrueba &entorno, int desde, int hasta)
    {
        // ": I": a colon and a word with no blank between is taken for a parameter of the statement.
        entorno.Ejecuta(QStringLiteral(
            "EXECUTE BLOCK AS DECLARE I INTEGER = %1; BEGIN WHILE (I < %2) DO BEGIN "
            "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, APEYNOM, REFRECIBO, EUROPRINCIPAL, AEUROPRINCIPAL, "
            "EUROIMPORTE, AEUROIMPORTE) VALUES (: I, 41, 'PAGADOR ' || : I, LPAD(: I, 10, '0'), 10, 10, 10, 10); "
            "I = I + 1; END END").arg(desde).arg(hasta));
    }
    static QString Referencia(int codigo) { return QStringLiteral("%1").arg(codigo, 10, 10, QLatin1Char('0')); }

    // A return file naming `referencias`, each on a line of its own or all on one line.
    QString Fichero(const QStringList &referencias, bool unaLinea = false) { return Escribe(Contenido(referencias, unaLinea)); }
    QByteArray Contenido(const QStringList &referencias, bool unaLinea = false)
    {
        const QString salto = unaLinea ? QString() : QStringLiteral("\n");
        QString texto = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>") + salto +
                        QStringLiteral("<Document xmlns=\"urn:iso:std:iso:20022:tech:xsd:pain.002.001.03\">"
                                       "<CstmrPmtStsRpt><OrgnlPmtInfAndSts>") + salto;
        for (const QString &r : referencias)
            texto += QStringLiteral("<TxInfAndSts>") + salto + QStringLiteral("<OrgnlEndToEndId>") + r +
                     QStringLiteral("</OrgnlEndToEndId>") + salto + QStringLiteral("<TxSts>RJCT</TxSts></TxInfAndSts>") + salto;
        texto += QStringLiteral("</OrgnlPmtInfAndSts></CstmrPmtStsRpt></Document>") + salto;
        return texto.toUtf8();
    }
    // A file of these bytes.
    QString Escribe(const QByteArray &contenido)
    {
        const QString nombre = carpeta_.filePath(QStringLiteral("devolucion%1.xml").arg(++ficheros_));
        QFile f(nombre);
        f.open(QIODevice::WriteOnly);
        f.write(contenido);
        return nombre;
    }

    // The columns a return changes, of every receipt of the fixture, to compare before and after.
    QStringList Estado()
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(QStringLiteral("SELECT CODRECAUDACION, DEVUELTO, FECHADEVOLUCION, MOTIVODEVOLUCION, AEUROIMPORTE, "
                                "AEUROPRINCIPAL, (SELECT COUNT(*) FROM ALQ_COBRO_BASE B WHERE B.CODRECAUDACION = "
                                "V.CODRECAUDACION) FROM ALQ_VOLUNTA V WHERE CODRECAUDACION BETWEEN 9400 AND 9499 "
                                "ORDER BY CODRECAUDACION"));
        q.Open();
        QStringList filas;
        for (; !q.Eof(); q.Next()) {
            QStringList fila;
            for (int i = 0; i < q.FieldCount(); ++i)
                fila << q.Fields(i).AsString().trimmed();
            filas << fila.join(u'|');
        }
        return filas;
    }

private:
    QTemporaryDir carpeta_;
    int ficheros_ = 0;
};
