#include "documents/cartas/cartas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/errores.h"
#include "core/base/textos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/rejilla.h"
#include "core/ventanas/uBuscaFinca.h"
#include "db/statements.h"
#include "documents/informes/informePersonalizado.h"
#include "documents/sms/envios.h"
#include "ui/errors.h"
#include "ui/uppercase.h"

namespace {

const char Adeudado[] = "CAST((EUROIMPORTE * 100) AS iNTEGER) > CAST((AEUROIMPORTE * 100) AS iNTEGER )";

// A text as an SQL string literal, its quotes doubled: for a statement that takes no parameters.
QString Literal(const QString &texto) { return u'\'' + QString(texto).replace(u'\'', QStringLiteral("''")) + u'\''; }

} // namespace

QString SqlFiltroCartas(const TFiltroCartas &filtro)
{
    QString sql = QStringLiteral("SELECT * FROM ALQ_INQUILINOS C WHERE CODFINCA =:CODFINCA");
    if (filtro.domiciliados)
        sql += QStringLiteral(" AND C.BANCO <> ''");
    QStringList recibo;
    if (filtro.deudas)
        recibo << QString::fromLatin1(Adeudado);
    if (filtro.devueltos)
        recibo << QStringLiteral("DEVUELTO ='S'");
    if (!recibo.isEmpty())
        sql += QStringLiteral(" AND C.CODIGO IN (SELECT CODINQUILINO FROM ALQ_VOLUNTA WHERE ") + recibo.join(QStringLiteral(" AND ")) +
               u')';
    if (filtro.sinMail)
        sql += QStringLiteral(" and ((c.mail is null) or (c.mail ='' )) ");
    return sql;
}

void CreaFiltroCartas(db::Dataset &lista, int codFinca, const TFiltroCartas &filtro)
{
    MarcaInquilinosFinca(lista, codFinca, SqlFiltroCartas(filtro));
}

void ImprimeCarta(db::Dataset &lista, const QString &nombreCorto, int codFinca)
{
    if (nombreCorto.trimmed().isEmpty()) {
        MostrarMensaje(QStringLiteral("No existen modelos de cartas predefinidos"), kAtencion, kBotonOk);
        return;
    }
    lista.CheckBrowseMode();
    lista.ApplyUpdates();
    EjecutaInforme(nombreCorto, QStringLiteral(" AND I.MARCA ='S' AND F.CODIGO = :CODFINCA"), false,
                   {{QStringLiteral("CODFINCA"), codFinca}});
}

void ImprimeCircular(const QString &desde, const QString &hasta)
{
    const TRangoNombres rango = RangoNombres(desde, hasta, 50);
    // The master query takes no parameters: its bounds go in as literals; the condition binds them.
    const QString maestra =
        QStringLiteral("SELECT DISTINCT CODPAGADOR FROM ALQ_VOLUNTA V, ALQ_FINCAS F  WHERE V.CODFINCA = F.CODIGO AND "
                       "(CAST((EUROIMPORTE * 100) AS INTEGER) > CAST((AEUROIMPORTE * 100) AS INTEGER)) AND (FECHABAJA IS NULL)   "
                       "AND (F.NOMBRE_FINCA >= ") +
        Literal(rango.desde) + QStringLiteral(") AND ( F.NOMBRE_FINCA <= ") + Literal(rango.hasta) +
        QStringLiteral(") AND (FECHABAJA IS NULL)");
    EjecutaInformeMaestro(QStringLiteral("REC_PEND"), maestra,
                          QStringLiteral("AND (CODPAGADOR =:CODPAGADOR) AND (F.NOMBRE_FINCA >= :DESDE) AND ( F.NOMBRE_FINCA <= :HASTA)"),
                          false, {{QStringLiteral("DESDE"), rango.desde}, {QStringLiteral("HASTA"), rango.hasta}});
}

void AbreEnvioCartas()
{
    const int finca = PideFinca(false);
    if (finca == 0)
        return;
    TfrmMailing frm(finca);
    frm.exec();
}

void AbreCircularPendientes()
{
    TfrmCircular frm;
    frm.edDesde->setFocus();
    frm.exec();
}

TfrmMailing::TfrmMailing(int codFinca, QWidget *parent) : ui::Form(parent), codFinca_(codFinca)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmMailing"));
    setWindowTitle(QStringLiteral("Envío masivo de cartas"));
    resize(900, 560);
    qryInquilinos = new db::Dataset(dm->datos, dm->transacion, this);
    cxGrid1 = new ui::DBGrid(this);
    cxGrid1->SetDataset(qryInquilinos);
    cxGrid1->SetEditable(true);
    new TEditoresRejilla(cxGrid1, {CampoCasilla("MARCA", "Seleccionado"),
                                   {"APEYNOM", "Inquilino", Editor::Texto, SoloLectura},
                                   {"BANCO", "Banco", Editor::Texto, SoloLectura},
                                   {"SUCURSAL", "Sucursal", Editor::Texto, SoloLectura},
                                   {"DC", "Dc", Editor::Texto, SoloLectura},
                                   {"CUENTA", "Cuenta", Editor::Texto, SoloLectura}});

    auto *filtros = new QGroupBox(QStringLiteral("Condiciones de filtrado"), this);
    auto *columna = new QVBoxLayout(filtros);
    cbTodos = new QCheckBox(QStringLiteral("A todos los Inquilinos"), filtros);
    cbDomiciliados = new QCheckBox(QStringLiteral("Solo a los domiciliados"), filtros);
    cbDeudas = new QCheckBox(QStringLiteral("Solo a los que tienen deudas"), filtros);
    cbSinMail = new QCheckBox(QStringLiteral("Solo los que no tiene mail"), filtros);
    cbDevueltos = new QCheckBox(QStringLiteral("A los que tienen recibos devueltos"), filtros);
    for (QCheckBox *c : {cbTodos, cbDomiciliados, cbDeudas, cbSinMail, cbDevueltos}) {
        columna->addWidget(c);
        connect(c, &QCheckBox::toggled, this, [this, c] { ui::Guarded([this, c] { casillaCambiada(c); }); });
    }
    auto *modelo = new QGroupBox(QStringLiteral("Modelo de plantilla"), this);
    auto *filaModelo = new QVBoxLayout(modelo);
    cbPlantilla = new QComboBox(modelo);
    db::Dataset plantillas(dm->dbInformes, dm->transacion);
    plantillas.SetSQL(QStringLiteral("select  NOMBRECORTO from LIST_INFORME where codusuario = 1 order by NOMBRECORTO"));
    for (plantillas.Open(); !plantillas.Eof(); plantillas.Next())
        cbPlantilla->addItem(plantillas.FieldByName(QStringLiteral("NOMBRECORTO")).AsString().trimmed());
    bImprimir = new QPushButton(QStringLiteral("Imprimir la carta"), modelo);
    filaModelo->addWidget(cbPlantilla);
    filaModelo->addWidget(bImprimir);
    filaModelo->addStretch();

    bAnterior = new QPushButton(QStringLiteral("Anterior"), this);
    bSiguiente = new QPushButton(QStringLiteral("Siguiente"), this);
    bCambiarFinca = new QPushButton(QStringLiteral("Cambiar de finca"), this);
    bCerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    auto *barra = new QHBoxLayout;
    for (QPushButton *b : {bAnterior, bSiguiente, bCambiarFinca, bCerrar})
        barra->addWidget(b);
    barra->addStretch();
    auto *lado = new QVBoxLayout;
    lado->addWidget(filtros);
    lado->addWidget(modelo);
    lado->addStretch();
    auto *cuerpo = new QHBoxLayout;
    cuerpo->addWidget(cxGrid1, 1);
    cuerpo->addLayout(lado);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(barra);
    todo->addLayout(cuerpo, 1);

    ConectaBoton(bImprimir, [this] { bImprimirClick(); });
    ConectaBoton(bAnterior, [this] { qryInquilinos->Prior(); });
    ConectaBoton(bSiguiente, [this] { qryInquilinos->Next(); });
    ConectaBoton(bCambiarFinca, [this] {
        const int finca = PideFinca(false);
        if (finca != 0)
            SeleccionaFinca(finca);
    });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::close);

    // Every tenant of the building marked at the start.
    cbTodos->setChecked(true);
}

void TfrmMailing::SeleccionaFinca(int codFinca)
{
    // The building's stored marks are shown as they are.
    codFinca_ = codFinca;
    AbreInquilinosFinca(*qryInquilinos, codFinca,
                        SqlFiltroCartas({cbDomiciliados->isChecked(), cbDeudas->isChecked(), cbSinMail->isChecked(),
                                         cbDevueltos->isChecked()}));
}

void TfrmMailing::casillaCambiada(QCheckBox *casilla)
{
    if (cambiando_)
        return;
    cambiando_ = true;
    if (casilla->isChecked()) {
        if (casilla == cbTodos) {
            for (QCheckBox *c : {cbDomiciliados, cbDeudas, cbSinMail, cbDevueltos})
                c->setChecked(false);
        } else {
            cbTodos->setChecked(false);
        }
    }
    cambiando_ = false;
    creafiltro();
}

void TfrmMailing::creafiltro()
{
    CreaFiltroCartas(*qryInquilinos, codFinca_,
                     {cbDomiciliados->isChecked(), cbDeudas->isChecked(), cbSinMail->isChecked(), cbDevueltos->isChecked()});
}

void TfrmMailing::bImprimirClick() { ImprimeCarta(*qryInquilinos, cbPlantilla->currentText(), codFinca_); }

TfrmCircular::TfrmCircular(QWidget *parent) : ui::Form(parent)
{
    InstalaAvisoErrores();
    setObjectName(QStringLiteral("frmCircular"));
    setWindowTitle(QStringLiteral("Circular recibos pendientes"));
    auto *opciones = new QGroupBox(QStringLiteral("Opciones de filtrado"), this);
    auto *rejilla = new QGridLayout(opciones);
    const auto caja = [&](const char *titulo, int fila, QLineEdit *&edit, QPushButton *&boton) {
        edit = new QLineEdit(opciones);
        edit->setMaxLength(50);
        ui::TypeInUpperCase(edit);
        boton = new QPushButton(QStringLiteral("..."), opciones);
        boton->setAutoDefault(false);
        ConectaBoton(boton, [edit] {
            QString nombre = QStringLiteral("NOMBRE_FINCA");
            bool encontrado = false;
            BuscaFinca(nombre, false, encontrado);
            if (encontrado)
                edit->setText(nombre.trimmed());
        });
        rejilla->addWidget(new QLabel(QString::fromUtf8(titulo), opciones), fila, 0);
        rejilla->addWidget(edit, fila, 1);
        rejilla->addWidget(boton, fila, 2);
    };
    caja("Desde la finca", 0, edDesde, bDesde);
    caja("Hasta la Finca", 1, edHasta, bHasta);
    edDesde->setMinimumWidth(360);
    bImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
    bCerrar = new QPushButton(QStringLiteral("&Cerrar"), this);
    auto *pie = new QHBoxLayout;
    pie->addStretch();
    pie->addWidget(bImprimir);
    pie->addWidget(bCerrar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(opciones);
    todo->addLayout(pie);
    ConectaBoton(bImprimir, [this] { ImprimeCircular(edDesde->text(), edHasta->text()); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::close);
}
