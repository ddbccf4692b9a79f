#pragma once
// The template editor "Editando plantilla de Word": the stored template opens in LibreOffice Writer,
// which edits it; this window inserts merge tags at Writer's cursor, turns the page and stores the
// document back into LIST_INFORME.DOCUMENTO as .docx ("Guardar"), or leaves it untouched ("Cerrar").

#include <functional>
#include <memory>

#include <QMainWindow>

class QAction;
class QToolButton;

namespace db { class Database; class Dataset; class Transaction; }

// What the editor asks of the word processor that shows the document.
class TEditorDocumento
{
public:
    virtual ~TEditorDocumento() = default;
    virtual void TypeText(const QString &texto) = 0;
    virtual void SetLandscape(bool apaisada) = 0;
    virtual void StoreDocx(const QString &destino) = 0;
    virtual void Close() = 0;
};

// Opens the editor of a document file; by default LibreOffice Writer. Tests replace it.
extern std::function<std::unique_ptr<TEditorDocumento>(const QString &fichero)> AbreEditorDocumento;

// The texts the special-tag menu types, in its order: caption and text.
const std::vector<std::pair<QString, QString>> &CamposEspeciales();

class TFormEditarWord : public QMainWindow
{
    Q_OBJECT
public:
    TFormEditarWord(db::Database &informes, db::Transaction &transaccion, const QString &nombreCorto,
                    QWidget *parent = nullptr);
    ~TFormEditarWord() override;

    QString nombreDocumentoTemporal;
    QString nombreCorto() const { return FnombreCorto; }
    int codFuente = 0;
    std::unique_ptr<db::Dataset> qryDatos;

    QAction *OrientacionApaisada, *OrientacionVertical, *Cerrar1;
    QAction *bGuardar, *bCerrar, *bInsertarCampo;
    QToolButton *bEspeciales;

    // Opens the document in the word processor (an empty one when DOCUMENTO is null). False, with
    // the reason shown, when it cannot.
    bool Abre();
    // Types at the document's cursor; failures are shown.
    void Escribe(const QString &texto);
    // Stores the document as shown and closes; false (and nothing stored) on failure.
    bool Guarda();
    void Cierra();
    // Runs the window modally until it closes.
    void Ejecuta();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void insertarCampoClick();
    db::Database &informes_;
    db::Transaction &transaccion_;
    QString FnombreCorto;
    std::unique_ptr<TEditorDocumento> editor_;
};

// Opens the editor modally on the template of that short name; "No existe el informe " + name
// when there is none.
void EditaPlantillaWord(const QString &nombreCorto);
