#pragma once
// A small building worked out by hand, for the settlement and balance tests: building 500, owned by
// owners 4 (60 %) and 3 (40 %), fees of 10 fixed + 5 % of what is collected, 21 % VAT and 19 %
// withholding on them, VAT charged to the owner. A closed settlement of 28/02/2025 left a balance of
// -50 and had taken 50 of receipt 9504. In March 2025:
//   9501 paid in full:  base 1000, VAT 210, withholding 190, total 1020
//   9502 partly paid:   300 of 500 (450 rent + 50 community charges, passed on without fee)
//   9503 unpaid:        400
//   9504 of February:   200, 80 collected by now (50 of it settled before)
//   expense 9601 paid:  base 100 + VAT 21 - withholding 15 = 106; expense 9602 unpaid, 80
// A settlement on 31/03/2025 then gives (cents):
//   collected 1020 + 300 + 30 = 1350 (VAT 210, withholding 190, pass-through 300 * 50/500 = 30)
//   owed 200 + 400 + 120 = 720; paid 106; SALDO 1244; VAT due 210; previous debt 50
//   fee base 1350 - 30 = 1320
//   owner 4: 6.00 + 66.00 * 0.6 = 39.60 -> 45.60 + 9.58 - 8.66 = 46.52
//   owner 3: 4.00 + 26.40 = 30.40 + 6.38 - 5.78 = 31.00; HONORARIOS 77.52
//   SALDO_TOTAL 1244 - 77.52 - 210 - 50 = 906.48
//   shares: (1244 - 210 - 50) = 984: owner 3 393.60 - 31.00 = 362.60; owner 4 the rest, 543.88

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "core/arranque/defines.h"
#include "support/entorno_prueba.h"

namespace pruebas {

inline constexpr int kFinca = 500;

inline void CreaFincaLiquidacion(EntornoPrueba &e)
{
    for (const char *sql : {
             "INSERT INTO ALQ_FINCAS (CODIGO, CODPROPIETARIO, DIRSIGLA, DIR, DIRNUM, POB, NOMBRE_FINCA, ACTIVA, CARGOAUTIVA, "
             "HONORARIO_FIJO, HONORARIO_PORCENTAJE, HONORARIO_MINIMO, HONORARIO_PORCENTAJE_SOBRE, HONORARIO_MININO_SOBRE, "
             "HONORARIO_IVA, HONORARIO_IRPF) VALUES (500, 4, 'CL', 'PRUEBA', '1', 'MADRID', 'CALLE PRUEBA 1', 'S', 'S', "
             "10, 5, 0, 'Sobre el total cobrado', 'Porcentaje + Fijo', 4, 2)",
             "DELETE FROM ALQ_INMUEBLES_INDIVISOS WHERE CODFINCA = 500",
             "INSERT INTO ALQ_INMUEBLES_INDIVISOS (CODIGO, CODFINCA, CODPROPIETARIO, PARTICIPACION) VALUES (500, 500, 4, 60)",
             "INSERT INTO ALQ_INMUEBLES_INDIVISOS (CODIGO, CODFINCA, CODPROPIETARIO, PARTICIPACION) VALUES (501, 500, 3, 40)",
             "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODINMUEBLE, INMUEBLE, APEYNOM, REFRECIBO, "
             "FECHAEMISION, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, AEUROIVA, AEUROIRPF, CODPROPIETARIO) "
             "VALUES (9501, 1, 500, 101, 'LOCAL 1', 'TIENDA SL', 'R9501', '2025-03-01', 1000, 210, 190, 1020, 1020, 210, 190, 4)",
             "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODINMUEBLE, INMUEBLE, APEYNOM, REFRECIBO, "
             "FECHAEMISION, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, AEUROIVA, AEUROIRPF, CODPROPIETARIO) "
             "VALUES (9502, 1, 500, 102, 'PISO 1A', 'ANA RUIZ', 'R9502', '2025-03-01', 500, 0, 0, 500, 300, 0, 0, 4)",
             "INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE, LIQUIDABLE) "
             "VALUES (95021, 9502, 'RENTA', 450, 450, 'N')",
             "INSERT INTO ALQ_ATRIVAR_R (CODTRIVAR_R, CODRECAUDACION, DESCONCEPTO, EUROBASE, EUROIMPORTE, LIQUIDABLE) "
             "VALUES (95022, 9502, 'COMUNIDAD', 50, 50, 'S')",
             "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODINMUEBLE, INMUEBLE, APEYNOM, REFRECIBO, "
             "FECHAEMISION, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, AEUROIVA, AEUROIRPF, CODPROPIETARIO) "
             "VALUES (9503, 1, 500, 103, 'PISO 1B', 'LUIS GIL', 'R9503', '2025-03-01', 400, 0, 0, 400, 0, 0, 0, 4)",
             "INSERT INTO ALQ_VOLUNTA (CODRECAUDACION, CODREMESAS, CODFINCA, CODINMUEBLE, INMUEBLE, APEYNOM, REFRECIBO, "
             "FECHAEMISION, EUROPRINCIPAL, EUROIVA, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, AEUROIVA, AEUROIRPF, CODPROPIETARIO, "
             "CODIGOLIQUIDACION) VALUES (9504, 1, 500, 103, 'PISO 1B', 'LUIS GIL', 'R9504', '2025-02-01', 200, 0, 0, 200, 80, "
             "0, 0, 4, 700)",
             "INSERT INTO LIQUIDACION (CODIGO, CODFINCA, CODPROPIETARIO, FECHA_SALDO, NOMBRE_FINCA, SALDO, SALDO_TOTAL, CERRADA) "
             "VALUES (700, 500, 4, '2025-02-28', 'CALLE PRUEBA 1', -50, -50, 'S')",
             "INSERT INTO LIQUIDACION_DET_VOLUNTA (CODLIQUIDACION, CODRECAUDACION, EUROIMPORTE, AEUROIMPORTE, DEUDA) "
             "VALUES (700, 9504, 200, 50, 150)",
             "INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE, EUROPRINCIPAL, "
             "PORCENTAJEIVA, EUROIVA, PORCENTAJEIRPF, EUROIRPF, EUROIMPORTE, AEUROIMPORTE, AEUROPRINCIPAL, AEUROIVA, AEUROIRPF) "
             "VALUES (9601, 'GASTO', 'REPARACION PORTAL', '2025-03-10', 500, '6220000', 100, 21, 21, 15, 15, 106, 106, 100, "
             "21, 15)",
             "INSERT INTO ALQ_GASTOSINGRESOS (CODIGO, TIPO, DESCRIPCION, FECHAALTA, CODFINCA, CUENTACONTABLE, EUROPRINCIPAL, "
             "EUROIMPORTE, AEUROIMPORTE) VALUES (9602, 'GASTO', 'LIMPIEZA', '2025-03-20', 500, '6220000', 80, 80, 0)"})
        e.Ejecuta(QString::fromLatin1(sql));
}

// A program folder whose informes/ holds the installation's templates, as RutaPrograma while it lives.
class ProgramaConInformes
{
public:
    ProgramaConInformes() : rutaAnterior_(RutaPrograma), documentosAnterior_(RutaDocumentos)
    {
        RutaPrograma = programa_.path();
        RutaDocumentos = documentos_.path();
        const QString destino = programa_.filePath(QStringLiteral("informes"));
        QDir().mkpath(destino);
        const QDir origen(qEnvironmentVariable("QUORVANTE_SOURCE_DIR") + QStringLiteral("/reports"));
        for (const QString &f : origen.entryList({QStringLiteral("*.informe")}, QDir::Files))
            QFile::copy(origen.filePath(f), destino + u'/' + f);
    }
    ~ProgramaConInformes()
    {
        RutaPrograma = rutaAnterior_;
        RutaDocumentos = documentosAnterior_;
    }
    QString Documentos() const { return documentos_.path(); }

private:
    QTemporaryDir programa_, documentos_;
    QString rutaAnterior_, documentosAnterior_;
};

} // namespace pruebas
