#include "receipts/domiciliados/uAltaRemesaBancaria.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/listaMarcas.h"
#include "ui/dateedit.h"
#include "ui/errors.h"
#include "ui/formats.h"
#include "ui/uppercase.h"

bool AltaRemesaBancaria()
{
    TfrmAltaRemesaBancaria dialogo;
    dialogo.exec();
    return dialogo.lAceptar;
}

TfrmAltaRemesaBancaria::TfrmAltaRemesaBancaria(QWidget *parent) : TfrmHijo2A(parent)
{
    setObjectName(QStringLiteral("frmAltaRemesaBancaria"));
    setWindowTitle(QStringLiteral("Alta de remesas bancarias agrupadas"));
    FlatButton2->setText(QStringLiteral("&Grabar"));
    edFechaCargo = ui::NewDateEdit(Panel1, QStringLiteral("edFechaCargo"));
    edFechaEmision = ui::NewDateEdit(Panel1, QStringLiteral("edFechaEmision"));
    edTexto = new QLineEdit(Panel1);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMaxLength(100);
    ui::TypeInUpperCase(edTexto);

    grRemesas = new QTableWidget(0, 3, Panel1);
    grRemesas->setObjectName(QStringLiteral("grRemesas"));
    grRemesas->setHorizontalHeaderLabels({QStringLiteral("Seleccionado"), QStringLiteral("Fecha Cargo"), QStringLiteral("Remesa")});
    grRemesas->horizontalHeader()->setStretchLastSection(true);
    grRemesas->setSelectionBehavior(QAbstractItemView::SelectRows);
    grRemesas->verticalHeader()->hide();
    rbMarcar = new QRadioButton(QStringLiteral("Marcar Todos"), Panel1);
    rbDesmarcar = new QRadioButton(QStringLiteral("Desmarcar Todos"), Panel1);
    rbDesmarcar->setChecked(true);

    auto *datos = new QFormLayout;
    datos->addRow(QStringLiteral("Fecha de Cargo"), edFechaCargo);
    datos->addRow(QStringLiteral("Fecha de Emision"), edFechaEmision);
    datos->addRow(QStringLiteral("Texto de la Remesa"), edTexto);
    auto *marcas = new QHBoxLayout;
    marcas->addWidget(rbMarcar);
    marcas->addWidget(rbDesmarcar);
    marcas->addStretch();
    auto *todo = new QVBoxLayout(Panel1);
    todo->addLayout(datos);
    todo->addWidget(new QLabel(QStringLiteral("Remesas existentes con la fecha de cargo indicada"), Panel1));
    todo->addWidget(grRemesas, 1);
    todo->addLayout(marcas);
    resize(600, 460);

    connect(edFechaCargo, &ui::DateEdit::dateChanged, this, [this] { CargaRemesas(); });
    ui::Enlaza(rbMarcar, &QRadioButton::toggled, this, [this](bool on) { if (on) Marca(true); });
    ui::Enlaza(rbDesmarcar, &QRadioButton::toggled, this, [this](bool on) { if (on) Marca(false); });
    disconnect(FlatButton2, &QPushButton::clicked, this, nullptr);
    ui::Enlaza(FlatButton2, [this] { FlatButton2Click(); });
    CargaRemesas();
    edFechaCargo->setFocus();
}

void TfrmAltaRemesaBancaria::CargaRemesas()
{
    grRemesas->setRowCount(0);
    for (const TRemesaOfrecida &r : RemesasOfrecidas(edFechaCargo->date())) {
        const int fila = grRemesas->rowCount();
        grRemesas->insertRow(fila);
        grRemesas->setItem(fila, 0, CeldaMarca(r.codremesas, r.marcada));
        grRemesas->setItem(fila, 1, CeldaTexto(ui::FormatDate(r.cargo.startOfDay())));
        grRemesas->setItem(fila, 2, CeldaTexto(r.texto));
    }
}

void TfrmAltaRemesaBancaria::Marca(bool marcada) { MarcaTodas(grRemesas, marcada); }

TNuevaRemesaBancaria TfrmAltaRemesaBancaria::DameRemesa() const
{
    TNuevaRemesaBancaria remesa;
    remesa.texto = edTexto->text().trimmed();
    remesa.cargo = edFechaCargo->date();
    remesa.emision = edFechaEmision->date();
    for (const int codigo : CodigosMarcados(grRemesas))
        remesa.remesas << codigo;
    return remesa;
}

void TfrmAltaRemesaBancaria::FlatButton2Click()
{
    const TNuevaRemesaBancaria remesa = DameRemesa();
    if (const auto rechazo = CompruebaRemesaBancaria(remesa)) {
        MostrarMensaje(rechazo->texto, kInformacion, kBotonOk);
        if (rechazo->enTexto)
            edTexto->setFocus();
        return;
    }
    const TRemesaBancariaGrabada grabada = GrabaRemesaBancaria(remesa);
    MostrarMensaje(TextoRecibosIncluidos(grabada.recibos), kInformacion, kBotonOk);
    TfrmHijo2A::FlatButton2Click();
}
