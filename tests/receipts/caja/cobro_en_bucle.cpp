// A process that books payments of one receipt without end, each through the program's own
// booking, so that a test can kill it at an arbitrary point of a booking:
//   cobro_en_bucle UBICACION CODRECAUDACION
// It writes "listo" once the first payment is committed.
#include <cstdio>

#include <QCoreApplication>
#include <QDate>

#include "core/base/defines.h"
#include "core/base/moduloDatos.h"
#include "receipts/caja/cobros.h"

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    RutaBaseDatos = QString::fromLocal8Bit(argv[1]);
    const int codigo = QByteArray(argv[2]).toInt();
    dm = new Tdm;
    dm->datos.Open();
    dm->transacion.SetActive(true);
    for (bool primero = true;; primero = false) {
        DaCobroRecibo(codigo, QDate::currentDate(), 0.01);
        if (primero) {
            std::puts("listo");
            std::fflush(stdout);
        }
    }
}
