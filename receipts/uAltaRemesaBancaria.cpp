#include "receipts/uAltaRemesaBancaria.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/comun/umensajes.h"
#include "receipts/textoMayusculas.h"
#include "ui/errors.h"

namespace {

QDateEdit *Fecha(QWidget *parent, const QString &nombre)
{
    auto *e = new QDateEdit(QDate::currentDate(), parent);
    e->setObjectName(nombre);
    e->setCalendarPopup(true);
    e->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    return e;
}

QTableWidgetItem *Celda(const QString &texto)
{
    auto *celda = new QTableWidgetItem(texto);
    celda->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    return celda;
}

} // namespace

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
    edFechaCargo = Fecha(Panel1, QStringLiteral("edFechaCargo"));
    edFechaEmision = Fecha(Panel1, QStringLiteral("edFechaEmision"));
    edTexto = new QLineEdit(Panel1);
    edTexto->setObjectName(QStringLiteral("edTexto"));
    edTexto->setMaxLength(100);
    EscribeEnMayusculas(edTexto);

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

    connect(edFechaCargo, &QDateEdit::dateChanged, this, [this] { CargaRemesas(); });
    connect(rbMarcar, &QRadioButton::toggled, this, [this](bool on) { if (on) Marca(true); });
    connect(rbDesmarcar, &QRadioButton::toggled, this, [this](bool on) { if (on) Marca(false); });
    disconnect(FlatButton2, &QPushButton::clicked, this, nullptr);
    connect(FlatButton2, &QPushButton::clicked, this, [this] { ui::Guarded([this] { FlatButton2Click(); }); });
    CargaRemesas();
    edFechaCargo->setFocus();
}

void TfrmAltaRemesaBancaria::CargaRemesas()
{
    grRemesas->setRowCount(0);
    for (const TRemesaOfrecida &r : RemesasOfrecidas(edFechaCargo->date())) {
        const int fila = grRemesas->rowCount();
        grRemesas->insertRow(fila);
        auto *marca = new QTableWidgetItem;
        marca->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        marca->setCheckState(r.marcada ? Qt::Checked : Qt::Unchecked);
        marca->setData(Qt::UserRole, r.codremesas);
        grRemesas->setItem(fila, 0, marca);
        grRemesas->setItem(fila, 1, Celda(r.cargo.toString(QStringLiteral("dd/MM/yyyy"))));
        grRemesas->setItem(fila, 2, Celda(r.texto));
    }
}

void TfrmAltaRemesaBancaria::Marca(bool marcada)
{
    for (int fila = 0; fila < grRemesas->rowCount(); ++fila)
        grRemesas->item(fila, 0)->setCheckState(marcada ? Qt::Checked : Qt::Unchecked);
}

TNuevaRemesaBancaria TfrmAltaRemesaBancaria::DameRemesa() const
{
    TNuevaRemesaBancaria remesa;
    remesa.texto = edTexto->text().trimmed();
    remesa.cargo = edFechaCargo->date();
    remesa.emision = edFechaEmision->date();
    for (int fila = 0; fila < grRemesas->rowCount(); ++fila)
        if (const QTableWidgetItem *marca = grRemesas->item(fila, 0); marca->checkState() == Qt::Checked)
            remesa.remesas << marca->data(Qt::UserRole).toInt();
    return remesa;
}

void TfrmAltaRemesaBancaria::FlatButton2Click()
{
    const TNuevaRemesaBancaria remesa = DameRemesa();
    if (const auto rechazo = CompruebaRemesaBancaria(remesa)) {
        MostrarMensaje(rechazo->texto, 2, 4);
        if (rechazo->enTexto)
            edTexto->setFocus();
        return;
    }
    const TRemesaBancariaGrabada grabada = GrabaRemesaBancaria(remesa);
    MostrarMensaje(TextoRecibosIncluidos(grabada.recibos), 2, 4);
    TfrmHijo2A::FlatButton2Click();
}
