#pragma once
// TDocumentosAdjuntos: the documents page of the tenants, units, buildings, supplier-contract and
// incident windows over the record's folder (masterdata/comun/documentos.h): its heading, the buttons that copy a
// file in, scan into the folder and refresh, and a view of the folder whose double click opens a
// document with the desktop.
//
// The window tells it which record is current, and only once the record's code is final:
//   - a saved record becomes current (moves, a refreshed list): PonRegistro(clave, descripción);
//   - a new record is started, or nothing is current: QuitaRegistro() (its code may still change
//     when it is saved, so no folder is made or shown for it and the buttons are off);
//   - a record was just saved under its final code: PonRegistro(clave, ...) and then CreaCarpeta().
// Copying and scanning make the folder themselves when it is missing.

#include <optional>

#include <QWidget>

#include "masterdata/comun/documentos.h"

class QFileSystemModel;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

class TDocumentosAdjuntos : public QWidget
{
    Q_OBJECT
public:
    explicit TDocumentosAdjuntos(TTipoDocumentos tipo, QWidget *parent = nullptr);

    QLabel *lblTitulo;
    QLabel *lblExplicacion;
    QPushButton *bBuscarFichero;
    QPushButton *bEscanear;          // on only while a scanning service is registered (ServicioEscaneaDocumento)
    QPushButton *bRefrescar;
    QTreeView *Vista;                // hidden while the record has no folder
    QFileSystemModel *Modelo;

    // The record now current, with its final code; `descripcion` follows the heading after a blank
    // (empty: the heading at rest). Shows its folder when it has one.
    void PonRegistro(const TClaveDocumentos &clave, const QString &descripcion = {});
    void QuitaRegistro();
    // The current record's folder; empty without one.
    QString Carpeta() const;
    // Makes the current record's folder when missing; false after telling why.
    bool CreaCarpeta();
    // Copies `origen` into the current record's folder under its own name, making the folder first;
    // when the name is taken, asks whether to keep both, the copy under a free name (NombreLibre).
    // False after telling why, or when the user keeps nothing (nothing copied). The view is read
    // again either way.
    bool AsociaFichero(const QString &origen);
    // Reads the folder again: files another workstation put there, on a share that sends no notice.
    void Refresca();

    void bBuscarFicheroClick();
    void bEscanearClick();
    void bRefrescarClick();
    // Opens the document with the program the desktop associates with it.
    void VistaDoubleClick(const QModelIndex &indice);

private:
    void ponBotones();

    TTipoDocumentos tipo_;
    std::optional<TClaveDocumentos> clave_;
};
