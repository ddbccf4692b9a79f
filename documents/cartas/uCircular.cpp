#include "documents/cartas/uCircular.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "core/comun/errores.h"
#include "core/ventanas/ficha.h"
#include "core/ventanas/uBuscaFinca.h"
#include "documents/cartas/cartas.h"
#include "ui/uppercase.h"

void AbreCircularPendientes()
{
    TfrmCircular frm;
    frm.edDesde->setFocus();
    frm.exec();
}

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
        ui::Enlaza(boton, [edit] {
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
    ui::Enlaza(bImprimir, [this] { ImprimeCircular(edDesde->text(), edHasta->text()); });
    connect(bCerrar, &QPushButton::clicked, this, &QDialog::close);
}
