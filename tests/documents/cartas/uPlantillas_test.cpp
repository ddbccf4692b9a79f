// The letter and contract template windows over the report-design database: a new letter and a new
// contract template with their kind's source and base document, short names refused when another
// template has them (on add and on change), the base templates kept, designing only saved rows.
#include <gtest/gtest.h>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "db/statements.h"
#include "documents/cartas/uPlantillas.h"
#include "documents/informes/documentosMostrados.h"
#include "masterdata/comun/editores.h"
#include "masterdata/inmuebles/uInmuebles.h"
#include "platform/office/lector_docx.h"
#include "support/entorno_prueba.h"
#include "support/modal.h"

namespace {

QVariant Valor(const QString &sql, const QString &nombre)
{
    return db::ReadValue(dm->dbInformes, dm->transacion, sql, {{QStringLiteral("n"), nombre}});
}

class Plantillas : public ::testing::Test
{
protected:
    EntornoPrueba entorno;

    // Grabar on the window's current row: the messages shown (the question answered Sí).
    static QStringList Graba(TfrmPlantillas &frm, bool grabado)
    {
        GuionMensajes guion({kSi});
        EXPECT_EQ(frm.bPostClick(), grabado);
        QStringList textos;
        for (const auto &m : guion.Mostrados())
            textos.append(m.texto);
        return textos;
    }
};

TEST_F(Plantillas, NuevasConSuFuenteYDocumentoBase)
{
    const struct { bool carta; const char *codigo; int fuente; QVariant usuario; int tema; int base; } casos[] = {
        {true, "AVISO", 50, 1, 9, 71}, {false, "ALQUILER2", 48, QVariant(), 11, 66}};
    for (const auto &c : casos) {
        std::unique_ptr<TfrmPlantillas> frm;
        if (c.carta)
            frm = std::make_unique<TfrmDisenoCirculares>();
        else
            frm = std::make_unique<TfrmPlantillaContrato>();
        frm->qryDatos->Open();
        frm->bInsertClick();
        frm->qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")) = QString::fromLatin1(c.codigo);
        EXPECT_EQ(Graba(*frm, false), QStringList{frm->objectName() == QLatin1String("frmDisenoCirculares")
                                                       ? QStringLiteral("Debe la descripción de la carta")
                                                       : QStringLiteral("Debe indicar la descripción de la plantilla")});
        frm->qryDatos->FieldByName(QStringLiteral("DESCRIP")) = QStringLiteral("NUEVA %1").arg(QLatin1String(c.codigo));
        {
            GuionMensajes guion({});
            frm->bDisenarClick();
            ASSERT_EQ(guion.Mostrados().size(), 1u);
            EXPECT_TRUE(guion.Mostrados()[0].texto.startsWith(QStringLiteral("Antes de diseñar la"))) << c.codigo;
        }
        EXPECT_TRUE(Graba(*frm, true).size() <= 1) << c.codigo;
        const QString n = QString::fromLatin1(c.codigo);
        EXPECT_EQ(Valor(QStringLiteral("select codfuente from list_informe where nombrecorto = :n"), n).toInt(), c.fuente);
        EXPECT_EQ(Valor(QStringLiteral("select codusuario from list_informe where nombrecorto = :n"), n), c.usuario);
        EXPECT_EQ(Valor(QStringLiteral("select codtema from list_informe where nombrecorto = :n"), n).toInt(), c.tema);
        EXPECT_EQ(Valor(QStringLiteral("select documento from list_informe where nombrecorto = :n"), n).toByteArray(),
                  db::ReadValue(dm->dbInformes, dm->transacion,
                                QStringLiteral("select documento from list_informe where codlistado = %1").arg(c.base))
                      .toByteArray());
    }
}

TEST_F(Plantillas, CodigoRepetidoRechazadoAlCrearYAlCambiar)
{
    TfrmDisenoCirculares frm;
    frm.qryDatos->Open();
    // A new letter named as a contract template.
    frm.bInsertClick();
    frm.qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")) = QStringLiteral("CONTRATO");
    frm.qryDatos->FieldByName(QStringLiteral("DESCRIP")) = QStringLiteral("OTRA CARTA");
    EXPECT_EQ(Graba(frm, false), QStringList{QStringLiteral("El código de plantilla ya existe")});
    frm.qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")) = QStringLiteral("OTRA");
    frm.qryDatos->FieldByName(QStringLiteral("DESCRIP")) = QStringLiteral("Carta (plantilla base)");
    EXPECT_EQ(Graba(frm, false), QStringList{QStringLiteral("El nombre de plantilla ya existe")});
    frm.qryDatos->FieldByName(QStringLiteral("DESCRIP")) = QStringLiteral("OTRA CARTA");
    Graba(frm, true);

    // Changing it to the review letter's short name is refused with the same message, and nothing
    // is written; saving it unchanged is no duplicate of itself.
    ASSERT_TRUE(frm.qryDatos->Locate(QStringLiteral("NOMBRECORTO"), QVariantList{QStringLiteral("OTRA")}));
    frm.qryDatos->Edit();
    frm.qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")) = QStringLiteral("REV_IPC");
    EXPECT_EQ(Graba(frm, false), QStringList{QStringLiteral("El código de plantilla ya existe")});
    EXPECT_EQ(Valor(QStringLiteral("select count(*) from list_informe where nombrecorto = :n"), QStringLiteral("OTRA")).toInt(), 1);
    frm.qryDatos->FieldByName(QStringLiteral("NOMBRECORTO")) = QStringLiteral("OTRA");
    frm.qryDatos->FieldByName(QStringLiteral("DESCRIP")) = QStringLiteral("OTRA CARTA CAMBIADA");
    Graba(frm, true);
    EXPECT_EQ(Valor(QStringLiteral("select descrip from list_informe where nombrecorto = :n"), QStringLiteral("OTRA")).toString(),
              QStringLiteral("OTRA CARTA CAMBIADA"));
}

TEST_F(Plantillas, LasBasesNoSeEliminan)
{
    TfrmDisenoCirculares cartas;
    TfrmPlantillaContrato contratos;
    const std::pair<TfrmPlantillas *, int> casos[] = {{&cartas, 71}, {&contratos, 66}};
    for (const auto &[frm, base] : casos) {
        frm->qryDatos->Open();
        ASSERT_TRUE(frm->qryDatos->Locate(QStringLiteral("CODLISTADO"), QVariantList{base}));
        GuionMensajes guion({kSi, kSi});
        frm->bDeleteClick();
        ASSERT_EQ(guion.Mostrados().size(), 1u);
        EXPECT_EQ(guion.Mostrados()[0].texto, QStringLiteral("Esta plantilla no se puede eliminar"));
        EXPECT_EQ(db::ReadValue(dm->dbInformes, dm->transacion,
                                QStringLiteral("select count(*) from list_informe where codlistado = %1").arg(base))
                      .toInt(),
                  1);
    }
}

TEST_F(Plantillas, ContratoDelInmuebleConLaPlantillaElegida)
{
    // The units window's "Imprimir Contrato" follows the service.
    QuitaServicio(ServicioImprimeContrato);
    RegistraEditoresMaestros();
    TfrmInmuebles inmuebles;
    EXPECT_FALSE(inmuebles.ImprimirContrato->isEnabled());
    RegistraServicio(ServicioImprimeContrato, &ImprimeContratoInmueble);
    EXPECT_TRUE(inmuebles.ImprimirContrato->isEnabled());
    QuitaServicio(ServicioImprimeContrato);

    // Cancelled: nothing found.
    AlAbrirse<TfrmBuscaContrato>([](TfrmBuscaContrato *d) { d->FlatButton2Click(); });
    bool encontrado = true;
    EXPECT_TRUE(SeleccionaPlantillaContrato(QStringLiteral("NOMBRECORTO"), encontrado).isEmpty());
    EXPECT_FALSE(encontrado);

    // "Contrato Modelo 3" chosen for unit 201: the contract names its tenant.
    DocumentosMostrados documentos;
    QStringList &mostrados = documentos.lista;
    AlAbrirse<TfrmBuscaContrato>([](TfrmBuscaContrato *d) {
        d->qrybuscar->Locate(QStringLiteral("DESCRIP"), QVariantList{QStringLiteral("Contrato Modelo 3")});
        d->FlatButton1Click();
    });
    ImprimeContratoInmueble(201);
    ASSERT_EQ(mostrados.size(), 1);
    const auto leido = pruebas::LeeDocx(mostrados[0]);
    ASSERT_TRUE(leido.valido) << leido.error.toStdString();
    const QString texto = leido.parrafos.join(QLatin1Char('\n'));
    EXPECT_TRUE(texto.contains(QStringLiteral("MODELO 3"))) << texto.toStdString();
    const QString inquilino =
        db::ReadValue(dm->datos, dm->transacion,
                      QStringLiteral("select n.apeynom from alq_inquilinos n join alq_inmuebles i on i.codinquilino1 = n.codigo "
                                     "where i.codigo = 201"))
            .toString()
            .trimmed();
    EXPECT_TRUE(texto.contains(inquilino)) << inquilino.toStdString();
}

} // namespace
