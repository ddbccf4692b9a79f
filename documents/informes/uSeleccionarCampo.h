#pragma once
// The merge-field picker "Seleccionar Campo": the fields of a template's data source, with the
// options that make a tag of the chosen one (a total, decimals, a date form).

#include <QDialog>

class QButtonGroup;
class QCheckBox;
class QListWidget;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace db { class Database; class Transaction; }

// The tag body: "$TOTAL(" when a total, the field, "," and the decimals when above 0, "," and the
// date form's letter (C, L or H; none when blank), ")" when a total; trimmed.
QString TextoCampoSeleccionado(const QString &campo, bool total, int decimales, QChar formatoFecha);

inline constexpr char TextoDebeSeleccionarCampo[] = "Debe seleccionar un campo";

class TdlgSeleccionarCampo : public QDialog
{
    Q_OBJECT
public:
    TdlgSeleccionarCampo(db::Database &informes, db::Transaction &transaccion, int codFuente, QWidget *parent = nullptr);

    QListWidget *lbCampos;
    QCheckBox *cbTotal;
    QSpinBox *seDecimales;
    QButtonGroup *rgFecha;
    QRadioButton *rbCorto, *rbLargo, *rbHora;
    QPushButton *bAceptar, *bCancelar;

    // The chosen field's tag body; empty before acceptance.
    QString Resultado() const;

public slots:
    void bAceptarClick();
};

// The tag body chosen for a source, or empty when the picker was cancelled.
QString SeleccionaCampo(int codFuente);
