#include "receipts/remesas/uAltaRemesa.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/umensajes.h"
#include "core/ventanas/listaMarcas.h"
#include "ui/connect.h"
#include "ui/dateedit.h"
#include "ui/uppercase.h"

bool AltaRemesa(TNuevaRemesa &remesa, TCriteriosRemesa &criterios)
{
    TfrmAltaRemesa dialogo;
    if (!dialogo.Abre()) {
        MostrarMensaje(QStringLiteral("No existen fincas para generar recibos"), kInformacion, kBotonOk);
        return false;
    }
    if (remesa.emision.isValid())
        dialogo.edFechaEmision->setDate(remesa.emision);
    if (remesa.cargo.isValid())
        dialogo.edFechaCargo->setDate(remesa.cargo);
    dialogo.edTexto->setText(remesa.texto);
    dialogo.exec();
    if (!dialogo.lAceptar)
        return false;
    remesa.texto = dialogo.edTexto->text().trimmed();
    remesa.emision = dialogo.edFechaEmision->date();
    remesa.cargo = dialogo.edFechaCargo->date();
    criterios.fincas = dialogo.DameFiltro();
    criterios.formaPago = dialogo.DameFormaPago();
    return true;
}

TfrmAltaRemesa::TfrmAltaRemesa(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmAltaRemesa"));
    setWindowTitle(QStringLiteral("Alta de Remesas"));
    edTexto = new QLineEdit(Panel1);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMaxLength(50);
    ui::TypeInUpperCase(edTexto);
    edFechaEmision = ui::NewDateEdit(Panel1, QStringLiteral("edFechaEmision"));
    edFechaCargo = ui::NewDateEdit(Panel1, QStringLiteral("edFechaCargo"));

    grFincas = new QTableWidget(0, 4, Panel1);
    grFincas->setObjectName(QStringLiteral("grFincas"));
    grFincas->setHorizontalHeaderLabels(
        {QStringLiteral("Seleccionado"), QStringLiteral("Codigo"), QStringLiteral("Finca"), QStringLiteral("Propietario")});
    grFincas->horizontalHeader()->setStretchLastSection(true);
    grFincas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grFincas->verticalHeader()->hide();

    rbMarcar = new QRadioButton(QStringLiteral("Marcar todas las fincas"), Panel1);
    rbDesmarcar = new QRadioButton(QStringLiteral("Desmarcar todas las fincas"), Panel1);
    cbFormaPago = new QComboBox(Panel1);
    cbFormaPago->setObjectName(QStringLiteral("cbFormaPago"));

    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Texto de la Remesa"), edTexto);
    datos->addRow(QStringLiteral("Fecha de Emision"), edFechaEmision);
    datos->addRow(QStringLiteral("Fecha de Cargo"), edFechaCargo);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(rbMarcar);
    marcas->addWidget(rbDesmarcar);
    marcas->addStretch();
    auto *todo = new QVBoxLayout(Panel1);
    todo->addLayout(datos);
    todo->addWidget(new QLabel(QStringLiteral("Indique los datos de filtrado para generar la remesa"), Panel1));
    todo->addWidget(grFincas, 1);
    todo->addLayout(marcas);
    todo->addWidget(new QLabel(QStringLiteral("Generar los recibos de las propiedades con preferencia de pago"), Panel1));
    todo->addWidget(cbFormaPago);
    resize(640, 520);

    ui::Enlaza(rbMarcar, &QRadioButton::toggled, this, [this](bool on) { if (on) Marca(true); });
    ui::Enlaza(rbDesmarcar, &QRadioButton::toggled, this, [this](bool on) { if (on) Marca(false); });
    connect(edTexto, &QLineEdit::editingFinished, this, [this] { cbFormaPago->setFocus(); });
    disconnect(FlatButton2, &QPushButton::clicked, this, nullptr);
    ui::Enlaza(FlatButton2, &QPushButton::clicked, this, [this] { FlatButton2Click(); });
}

bool TfrmAltaRemesa::Abre()
{
    db::Dataset fincas(dm->datos, dm->transacion);
    fincas.SetSQL(QStringLiteral(
        "SELECT F.CODIGO, F.NOMBRE_FINCA, P.APEYNOM, P.CODIGOPROPIETARIO FROM ALQ_FINCAS F"
        " JOIN ALQ_PROPIETARIOS P ON P.CODIGO = F.CODPROPIETARIO WHERE F.ACTIVA = 'S' ORDER BY F.NOMBRE_FINCA"));
    fincas.Open();
    for (; !fincas.Eof(); fincas.Next()) {
        const int fila = grFincas->rowCount();
        grFincas->insertRow(fila);
        grFincas->setItem(fila, 0, CeldaMarca(fincas.FieldByName(QStringLiteral("CODIGO")).AsInteger(), false));
        const QString textos[] = {fincas.FieldByName(QStringLiteral("CODIGO")).AsString(),
                                  fincas.FieldByName(QStringLiteral("NOMBRE_FINCA")).AsString().trimmed(),
                                  fincas.FieldByName(QStringLiteral("APEYNOM")).AsString().trimmed()};
        for (int c = 0; c < 3; ++c)
            grFincas->setItem(fila, c + 1, CeldaTexto(textos[c]));
    }
    if (grFincas->rowCount() == 0)
        return false;
    // A new batch always starts with no building marked.
    rbDesmarcar->setChecked(true);
    Marca(false);

    cbFormaPago->addItem(QStringLiteral("Todos"), 0);
    db::Dataset formas(dm->datos, dm->transacion);
    formas.SetSQL(QStringLiteral("SELECT CODIGO, DESCRIPCION FROM PREFERENCIA_PAGOS ORDER BY DESCRIPCION"));
    formas.Open();
    for (; !formas.Eof(); formas.Next())
        cbFormaPago->addItem(formas.FieldByName(QStringLiteral("DESCRIPCION")).AsString().trimmed(),
                             formas.FieldByName(QStringLiteral("CODIGO")).AsInteger());
    cbFormaPago->setCurrentIndex(0);
    grFincas->setCurrentCell(0, 0);
    edTexto->setFocus();
    return true;
}

void TfrmAltaRemesa::Marca(bool marcada) { MarcaTodas(grFincas, marcada); }

std::vector<int> TfrmAltaRemesa::DameFiltro() const { return CodigosMarcados(grFincas); }

int TfrmAltaRemesa::DameFormaPago() const { return cbFormaPago->currentData().toInt(); }

bool TfrmAltaRemesa::validar()
{
    if (edTexto->text().trimmed().isEmpty()) {
        MostrarMensaje(QStringLiteral("Debe indicar el texto de la Remesa"), kError, kBotonOk);
        edTexto->setFocus();
        return false;
    }
    if (DameFiltro().empty()) {
        MostrarMensaje(QStringLiteral("Debe seleccionar las fincas"), kError, kBotonOk);
        return false;
    }
    return true;
}

void TfrmAltaRemesa::FlatButton2Click()
{
    if (validar())
        TfrmHijo2A::FlatButton2Click();
}
