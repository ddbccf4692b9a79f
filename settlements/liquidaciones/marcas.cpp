#include "settlements/liquidaciones/marcas.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QRadioButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "core/base/moduloDatos.h"
#include "core/comun/puntoSalvado.h"
#include "core/ventanas/listaMarcas.h"
#include "db/dataset.h"
#include "db/statements.h"
#include "ui/connect.h"
#include "ui/errors.h"
#include "ui/formats.h"

void EscribeMarcas(TTablaMarcas tabla, const std::vector<int> &codigos, bool marcada)
{
    const QString sql = tabla == TTablaMarcas::Fincas
                            ? QStringLiteral("UPDATE ALQ_FINCAS SET MARCA = :MARCA WHERE CODIGO = :CODIGO")
                            : QStringLiteral("UPDATE ALQ_PROPIETARIOS SET MARCA = :MARCA WHERE CODIGO = :CODIGO");
    PuntoSalvado punto("MARCAS");
    punto.Writes(tabla == TTablaMarcas::Fincas ? QStringLiteral("ALQ_FINCAS") : QStringLiteral("ALQ_PROPIETARIOS"));
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    for (const int codigo : codigos) {
        q.ParamByName(QStringLiteral("MARCA")) = marcada ? QStringLiteral("S") : QStringLiteral("N");
        q.ParamByName(QStringLiteral("CODIGO")) = codigo;
        q.ExecSQL();
    }
    punto.Confirma();
}

QLabel *EncabezadoLista(const QString &texto, QWidget *padre)
{
    auto *titulo = new QLabel(texto, padre);
    QFont grande = titulo->font();
    grande.setPointSize(grande.pointSize() + 4);
    grande.setBold(true);
    titulo->setFont(grande);
    return titulo;
}

TListaMarcas::TListaMarcas(TTablaMarcas tabla, const QStringList &columnas, QWidget *parent)
    : QWidget(parent), tabla_(tabla)
{
    grDatos = new QTableWidget(0, int(columnas.size()) + 1, this);
    grDatos->setObjectName(QStringLiteral("grDatos"));
    grDatos->setHorizontalHeaderLabels(QStringList{QStringLiteral("Seleccionado")} + columnas);
    grDatos->horizontalHeader()->setStretchLastSection(true);
    grDatos->setSelectionBehavior(QAbstractItemView::SelectRows);
    grDatos->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grDatos->verticalHeader()->hide();
    rbMarcar = new QRadioButton(QStringLiteral("Marcar Todos"), this);
    rbDesmarcar = new QRadioButton(QStringLiteral("Desmarcar Todos"), this);
    rbDesmarcar->setChecked(true);
    auto *radios = new QHBoxLayout;
    radios->addWidget(rbMarcar);
    radios->addWidget(rbDesmarcar);
    radios->addStretch();
    auto *caja = new QVBoxLayout(this);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->addWidget(grDatos, 1);
    caja->addLayout(radios);
    ui::Enlaza(rbMarcar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            marcaTodos(true);
    });
    ui::Enlaza(rbDesmarcar, &QRadioButton::toggled, this, [this](bool on) {
        if (on)
            marcaTodos(false);
    });
}

void TListaMarcas::Carga(const QString &sql, const QString &clave, const QStringList &campos,
                         const QHash<QString, QString> &formatos, const std::function<void(db::Dataset &)> &porFila)
{
    db::Dataset q(dm->datos, dm->transacion);
    q.SetSQL(sql);
    q.Open();
    grDatos->setRowCount(0);
    for (; !q.Eof(); q.Next()) {
        const int fila = grDatos->rowCount();
        grDatos->insertRow(fila);
        grDatos->setItem(fila, 0, CeldaMarca(q.FieldByName(clave).AsInteger(),
                                             q.FieldByName(QStringLiteral("MARCA")).AsString().trimmed() == QLatin1String("S")));
        for (int c = 0; c < campos.size(); ++c) {
            const db::Field &campo = q.FieldByName(campos[c]);
            const auto formato = formatos.constFind(campos[c]);
            QTableWidgetItem *celda = CeldaTexto(
                ui::FormatValue(campo.Value(), int(campo.Type()), formato == formatos.cend() ? campo.DisplayFormat : *formato));
            if (formato != formatos.cend())
                celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            grDatos->setItem(fila, c + 1, celda);
        }
        if (porFila)
            porFila(q);
    }
    grDatos->resizeColumnsToContents();
}

std::vector<int> TListaMarcas::Marcados() const { return CodigosMarcados(grDatos); }

std::vector<int> TListaMarcas::Codigos() const
{
    std::vector<int> codigos;
    for (int fila = 0; fila < grDatos->rowCount(); ++fila)
        codigos.push_back(grDatos->item(fila, 0)->data(Qt::UserRole).toInt());
    return codigos;
}

void TListaMarcas::marcaTodos(bool marcada)
{
    MarcaTodas(grDatos, marcada);
    EscribeMarcas(tabla_, Codigos(), marcada);
}
