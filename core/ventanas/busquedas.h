#pragma once
// Search as you type of the list windows and search dialogs: the searchable-field table and the
// statement that narrows a query to the rows whose column matches the typed text.

#include <array>
#include <functional>

#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

class QComboBox;
class QKeyEvent;
class QLineEdit;
namespace db { class Dataset; class Field; }

struct TReg
{
    QString Fieldname;   // the query column
    QString Texto;       // its caption in the field chooser
};
using TCampos = std::array<TReg, 8>;

// The statement up to its own ORDER (not one inside a sub-select or a quoted text) and the rest.
struct PartesSql
{
    QString CadenaSql;
    QString CadenaOrden;
};
PartesSql SeparaOrden(const QString &sql);

// Lista: the list windows (only a-z upper-cased; an empty text is no condition). Dialogo: the search
// dialogs (upper-cased by the locale, accents too; a text column keeps its condition when empty).
enum class ModoBusqueda { Lista, Dialogo };

// The typed text travels as this parameter, never inside the statement.
inline constexpr char ParametroBusqueda[] = "TEXTO_BUSCADO";

struct ConsultaBusqueda
{
    QString sql;
    QVariant patron;     // the LIKE pattern; null when the statement has no condition
};

// A column of size 0 (integers, dates, amounts) matches by prefix, a text column by contents, both
// against the stored case. The condition goes after WHERE, or after AND when the statement's own
// part before ORDER already has a WHERE.
ConsultaBusqueda ConstruyeBusqueda(const PartesSql &partes, const QString &columna, int tamano, const QString &texto,
                                   ModoBusqueda modo);

// Closes the query, sets the statement for `texto` on column `campo` (written as `prefijo` + campo) and
// opens it again. The query's other parameters keep their values.
void LocalizaEn(db::Dataset &query, const PartesSql &partes, const QString &campo, const QString &texto,
                ModoBusqueda modo, const QString &prefijo = {});

// Only the letters a to z upper-cased.
QString MayusculasAZ(const QString &texto);

// The chooser lists the non-empty captions in table order.
void RellenaCombo(QComboBox *combo, const TCampos &campos);
// The searched field of the query for the chooser's entry, or nullptr.
db::Field *CampoElegido(db::Dataset &query, const TCampos &campos, int indice);
// At most 12 characters for an integer column, else the column's size (0: no limit).
int LongitudBusqueda(const db::Field *campo);
// In an integer column only digits, Backspace and Enter pass; any other character erases the last
// one. True when the key was dealt with here and must go no further.
bool FiltraTeclaEntera(QLineEdit *edit, const db::Field *campo, QKeyEvent *evento);

// How long search as you type waits for a pause in typing before it queries, in milliseconds; 0
// queries on every change.
extern int RetardoBusqueda;

// A search asked for on every change of the text and run once typing pauses: each change restarts
// the wait. Whatever acts on the list first (a button, Enter) runs a search still waiting with Ahora.
class TBusquedaDiferida : public QObject
{
    Q_OBJECT
public:
    TBusquedaDiferida(std::function<void()> busca, QObject *parent);
    void Pide();
    void Ahora();
    bool Pendiente() const { return reloj_.isActive(); }

private:
    QTimer reloj_;
    std::function<void()> busca_;
};
