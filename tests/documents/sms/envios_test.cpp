// The tenant selection for text messages: each filter's marks against a query of its own, only the
// building's tenants touched, a debt in whole cents, and the window's exclusive boxes.
#include <gtest/gtest.h>

#include <QCheckBox>

#include "db/dataset.h"
#include "documents/sms/uEnvios.h"
#include "masterdata/prueba_maestros.h"

namespace {

class EnviosSms : public PruebaVentanas
{
protected:
    // The codes of building `finca`'s tenants marked "S", in code order.
    static QStringList Marcados(int finca)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL("select codigo from alq_inquilinos where codfinca = :F and marca = 'S' order by codigo");
        q.ParamByName("F") = finca;
        q.Open();
        QStringList c;
        for (; !q.Eof(); q.Next())
            c << q.Fields(0).AsString();
        return c;
    }
    static QStringList Codigos(const QString &sql)
    {
        db::Dataset q(dm->datos, dm->transacion);
        q.SetSQL(sql);
        q.Open();
        QStringList c;
        for (; !q.Eof(); q.Next())
            c << q.Fields(0).AsString();
        return c;
    }
};

TEST_F(EnviosSms, CadaFiltroMarcaLoQueUnaConsultaPropiaDaYNadaMas)
{
    // Building 1234's tenants with a receipt each: one short by a cent, one paid to the last cent, one returned.
    const QStringList inquilinos = Codigos("select codigo from alq_inquilinos where codfinca = 1234 order by codigo");
    ASSERT_GE(inquilinos.size(), 4);
    entorno.Ejecuta("update alq_volunta set aeuroimporte = euroimporte, devuelto = 'N'");
    entorno.Ejecuta("update alq_inquilinos set marca = 'S' where codfinca <> 1234");
    const int remesa = entorno.Entero("select first 1 codremesas from alq_remesas");
    const QString debe = inquilinos[0], pagado = inquilinos[1], devuelto = inquilinos[2];
    const struct { QString inquilino; const char *pagadoImporte; const char *devuelto; } recibos[] = {
        {debe, "99.99", "N"}, {pagado, "100.00", "N"}, {devuelto, "100.00", "S"}};
    int codigo = entorno.Entero("select max(codrecaudacion) from alq_volunta") + 1;
    for (const auto &r : recibos)
        entorno.Ejecuta(QStringLiteral("insert into alq_volunta (codrecaudacion, codremesas, codfinca, codinquilino,"
                                       " euroimporte, aeuroimporte, devuelto) values (%1, %2, 1234, %3, 100.00, %4, '%5')")
                            .arg(codigo++).arg(remesa).arg(r.inquilino, QLatin1String(r.pagadoImporte), QLatin1String(r.devuelto)));
    const int otrosMarcados = entorno.Entero("select count(*) from alq_inquilinos where codfinca <> 1234 and marca = 'S'");

    const struct { TFiltroSms filtro; QString independiente; } casos[] = {
        {TFiltroSms::Todos, "select codigo from alq_inquilinos where codfinca = 1234 order by codigo"},
        {TFiltroSms::Domiciliados, "select codigo from alq_inquilinos where codfinca = 1234 and banco <> '' order by codigo"},
        {TFiltroSms::Deudas, "select distinct c.codigo from alq_inquilinos c join alq_volunta v on v.codinquilino = c.codigo"
                             " where c.codfinca = 1234 and v.euroimporte - coalesce(v.aeuroimporte, 0) >= 0.005 order by 1"},
        {TFiltroSms::Devueltos, "select distinct c.codigo from alq_inquilinos c join alq_volunta v on v.codinquilino = c.codigo"
                                " where c.codfinca = 1234 and v.devuelto = 'S' order by 1"},
    };
    db::Dataset lista(dm->datos, dm->transacion);
    for (const auto &c : casos) {
        MarcaInquilinosSms(lista, 1234, c.filtro);
        const QStringList esperados = Codigos(c.independiente);
        EXPECT_EQ(Marcados(1234), esperados) << int(c.filtro);
        EXPECT_EQ(lista.RecordCount(), esperados.size()) << "the list shows only the filter's tenants";
    }
    MarcaInquilinosSms(lista, 1234, TFiltroSms::Deudas);
    EXPECT_TRUE(Marcados(1234).contains(debe)) << "100.00 against 99.99 is a debt";
    EXPECT_FALSE(Marcados(1234).contains(pagado)) << "paid to the last cent";
    EXPECT_EQ(entorno.Entero("select count(*) from alq_inquilinos where codfinca <> 1234 and marca = 'S'"), otrosMarcados)
        << "another building's marks untouched";
}

TEST_F(EnviosSms, LaVentanaMarcaATodosAlAbrirYLasCasillasSeExcluyen)
{
    entorno.Ejecuta("update alq_inquilinos set marca = 'N'");
    TfrmEnvios frm(1234);
    EXPECT_TRUE(frm.windowTitle().startsWith("Envío masivo de SMS Finca "));
    EXPECT_EQ(Marcados(1234).size(), entorno.Entero("select count(*) from alq_inquilinos where codfinca = 1234"));
    EXPECT_TRUE(Marcados(12).isEmpty());
    EXPECT_FALSE(frm.bEnviar->isEnabled());

    frm.chkDomiciliados->click();
    EXPECT_FALSE(frm.chkTodos->isChecked());
    EXPECT_TRUE(frm.chkDomiciliados->isChecked());
    EXPECT_EQ(frm.Filtro(), TFiltroSms::Domiciliados);
    const QStringList domiciliados = Marcados(1234);
    // Unticking the ticked box changes nothing.
    frm.chkDomiciliados->click();
    EXPECT_EQ(Marcados(1234), domiciliados);
    EXPECT_EQ(frm.Filtro(), TFiltroSms::Domiciliados);

    // "Desmarcar todos" holds the marks in the window, not yet in the table.
    frm.bDesmarcarClick();
    EXPECT_EQ(Marcados(1234), domiciliados);
    for (frm.qryInquilinos->First(); !frm.qryInquilinos->Eof(); frm.qryInquilinos->Next())
        EXPECT_EQ(frm.qryInquilinos->FieldByName("MARCA").AsString(), "N");
}

} // namespace
