/*
 * Builds the inputs of a search panel and wires them to what fills them. FilaConBusqueda takes any
 * function that returns an optional text, and EligeNombreFinca has the shape it expects.
 */
#include "core/ventanas/filtros.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "core/ventanas/ficha.h"
#include "core/ventanas/uBuscaFinca.h"
#include "ui/errors.h"
#include "ui/icons.h"
#include "ui/uppercase.h"

QLineEdit *CajaMayusculas(QWidget *padre, int caracteres)
{
    auto *caja = new QLineEdit(padre);
    caja->setMaxLength(caracteres);
    ui::TypeInUpperCase(caja);
    return caja;
}

// AlDesplegar runs before the base class opens the popup, so the popup is laid out with the new
// items.
void TListaAlDesplegar::showPopup()
{
    if (AlDesplegar)
        ui::Guarded([this] { AlDesplegar(); });
    QComboBox::showPopup();
}

// The grid must already belong to a widget, which becomes the parent of the label and button. An
// empty result leaves the box's text as it was.
void FilaConBusqueda(QGridLayout *rejilla, int fila, int columna, const QString &rotulo, QLineEdit *caja,
                     std::function<std::optional<QString>()> elige)
{
    QWidget *padre = rejilla->parentWidget();
    auto *boton = new QToolButton(padre);
    boton->setIcon(ui::ThemeIcon(QStringLiteral("edit-find")));
    ui::Enlaza(boton, [caja, elige] {
        if (const auto texto = elige())
            caja->setText(*texto);
    });
    rejilla->addWidget(new QLabel(rotulo, padre), fila, columna);
    rejilla->addWidget(caja, fila, columna + 1);
    rejilla->addWidget(boton, fila, columna + 2);
}

// `campo` goes in as the name of the field wanted and comes back holding the chosen value.
std::optional<QString> EligeNombreFinca()
{
    QString campo = QStringLiteral("NOMBRE_FINCA");
    bool encontrado = false;
    BuscaFinca(campo, false, encontrado);
    if (!encontrado)
        return std::nullopt;
    return campo.trimmed();
}
