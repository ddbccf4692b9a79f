#pragma once
// TwndAltaModiSQL: the base add/change dialog of the list windows. The list puts Tabla in insert
// or edit before showing it; Grabar validates, posts and closes, or starts the next record when
// continuous entry (Insert) is on.

#include <functional>

#include <QLabel>
#include <QPushButton>

#include "core/base/defines.h"
#include "db/dataset.h"
#include "ui/form.h"

class TwndAltaModiSQL;
// The dialog class a list window opens: makes a dialog of that class owned by the list.
using Clase = std::function<TwndAltaModiSQL *(QWidget *owner)>;
template <class T> Clase ClaseDe()
{
    return [](QWidget *owner) -> TwndAltaModiSQL * { return new T(owner); };
}

using TValidaEvent = std::function<bool()>;

class TwndAltaModiSQL : public ui::Form
{
    Q_OBJECT
public:
    explicit TwndAltaModiSQL(QWidget *owner = nullptr);

    TFormManten Tipo = fmAlta;
    db::Dataset *Tabla = nullptr;
    QString DescTitu;
    TValidaEvent OnValida;
    QString Descripcion;
    bool ApplyUpdates = false;
    bool Insert = false;
    // Grabar posted at least one row: what the opener writes afterwards comes from here.
    bool Grabado = false;

    QLabel *Titulo;
    QWidget *Panel1;     // the client area for a derived dialog's editors
    QWidget *Panel2;     // the bottom panel
    QPushButton *SpeedButton2;
    QPushButton *SpeedButton1;

    void FormShow();
    void SpeedButton2Click();
    void SpeedButton1Click();
    void FormCloseQuery(bool &CanClose);
    void FormKeyDown(int &Key, Qt::KeyboardModifiers Shift);
    void FormCreate();
};
