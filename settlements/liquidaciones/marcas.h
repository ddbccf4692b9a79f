#pragma once
// The lists of buildings or owners the settlement and balance windows pick from by their MARCA
// column: a single tick stays in the list; "Marcar Todos" and "Desmarcar Todos" tick every row and
// write the mark of every listed row at once.

#include <functional>
#include <vector>

#include <QHash>
#include <QStringList>
#include <QWidget>

class QLabel;
class QRadioButton;
class QTableWidget;
namespace db { class Dataset; }

// The heading over a list of a settlement or balance window, in large bold type.
QLabel *EncabezadoLista(const QString &texto, QWidget *padre);

// Which register's MARCA a list writes.
enum class TTablaMarcas { Fincas, Propietarios };

// Writes only the MARCA column of the given rows: another workstation's changes to the rest of each
// row since it was read stay as they are.
void EscribeMarcas(TTablaMarcas tabla, const std::vector<int> &codigos, bool marcada);

class TListaMarcas : public QWidget
{
    Q_OBJECT
public:
    // `columnas` are the captions after "Seleccionado".
    TListaMarcas(TTablaMarcas tabla, const QStringList &columnas, QWidget *parent = nullptr);

    // Fills the list from `sql`: its column `clave` is the row's code, MARCA its mark, `campos` the
    // other columns in order, shown as the grids show them (dates day first); a column of `formatos`
    // takes its display format ("#,##0.00") and is right-aligned. `porFila` sees each row as it is listed.
    void Carga(const QString &sql, const QString &clave, const QStringList &campos,
               const QHash<QString, QString> &formatos = {}, const std::function<void(db::Dataset &)> &porFila = {});
    // The codes of the ticked rows, in list order.
    std::vector<int> Marcados() const;
    std::vector<int> Codigos() const;

    QTableWidget *grDatos;
    QRadioButton *rbMarcar, *rbDesmarcar;

private:
    void marcaTodos(bool marcada);
    TTablaMarcas tabla_;
};
