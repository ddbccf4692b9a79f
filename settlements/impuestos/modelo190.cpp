#include "settlements/impuestos/modelo190.h"

#include "core/comun/importes.h"
#include "settlements/impuestos/registroFijo.h"

namespace {

constexpr int kLongitud = 500;

QByteArray Signo(double importe) { return CentimosCortados(importe) < 0 ? "N" : " "; }

QByteArray Cierra(const TRegistroFijo &r) { return r.Bytes() + "\r\n"; }

} // namespace

QByteArray Fichero190(const TDeclarante190 &d, const std::vector<TPerceptor190> &perceptores)
{
    qint64 base = 0, irpf = 0;
    for (const TPerceptor190 &p : perceptores) {
        base += RedondeaDiezmilesimas(4, p.totalbase);
        irpf += RedondeaDiezmilesimas(4, p.totalirpf);
    }
    const double totalBase = double(base) / 10000.0, totalIrpf = double(irpf) / 10000.0;

    TRegistroFijo declarante;
    declarante.Literal("1190").TalCual(d.ejercicio, 4).Texto(d.nif, 9).Texto(d.apeynom, 40).Literal("T");
    declarante.Texto(d.telefono, 9).Texto(d.nombre, 40).Literal("1900000000000").Blancos(2).Ceros(13);
    declarante.Numero(qint64(perceptores.size()), 9).Anade(Signo(totalBase)).Importe(totalBase, 15);
    declarante.Importe(totalIrpf, 15).Blancos(kLongitud - 175);
    QByteArray fichero = Cierra(declarante);

    for (const TPerceptor190 &p : perceptores) {
        TRegistroFijo r;
        r.Literal("2190").TalCual(d.ejercicio, 4).Texto(d.nif, 9).Texto(p.cif, 9).Blancos(9);
        r.Texto(p.nombrefiscal, 40).TalCual(p.provincia, 2).Literal("G01");
        r.Anade(Signo(p.totalbase)).Importe(p.totalbase, 13).Importe(p.totalirpf, 13).Blancos(1);
        r.Ceros(39).Ceros(4).Literal("0").Ceros(4).Literal("0").Blancos(9).Literal("0000").Ceros(52);
        r.Ceros(6).Ceros(12).Ceros(4).Ceros(6).Ceros(3).Literal("0N").Ceros(26).Literal("N").Ceros(39);
        r.Literal("0").Ceros(65).Literal("0").Blancos(kLongitud - 388);
        fichero += Cierra(r);
    }
    return fichero;
}
