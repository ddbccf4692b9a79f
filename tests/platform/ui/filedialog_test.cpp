// The program's one file dialog: what each kind of question shows, and the scripted answers of tests.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>

#include "support/guionFicheros.h"
#include "support/modal.h"
#include "ui/filedialog.h"

namespace {

using Kind = ui::FileQuestion::Kind;

// The dialog shown for each kind: its title, filters, suffix, modes and options as asked.
TEST(DialogoFichero, CadaPreguntaMuestraSuDialogo)
{
    QTemporaryDir carpeta;
    const struct { ui::FileQuestion pregunta; QFileDialog::AcceptMode aceptar; QFileDialog::FileMode modo; bool soloCarpetas; } casos[] = {
        {{.kind = Kind::Open, .caption = QStringLiteral("Abrir"), .filter = QStringLiteral("Calendarios (*.ics);;Todos (*)")},
         QFileDialog::AcceptOpen, QFileDialog::ExistingFile, false},
        {{.kind = Kind::Save, .caption = QStringLiteral("Guardar"), .filter = QStringLiteral("Fichero XML (*.xml)"),
          .defaultSuffix = QStringLiteral("xml"), .options = QFileDialog::DontConfirmOverwrite},
         QFileDialog::AcceptSave, QFileDialog::AnyFile, false},
        {{.kind = Kind::Folder, .caption = QStringLiteral("Carpeta"), .directory = carpeta.path()},
         QFileDialog::AcceptOpen, QFileDialog::Directory, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.pregunta.caption.toStdString());
        ui::FileQuestion pregunta = c.pregunta;
        pregunta.options |= QFileDialog::DontUseNativeDialog;
        bool visto = false;
        AlAbrirse<QFileDialog>([&](QFileDialog *d) {
            visto = true;
            EXPECT_EQ(d->windowTitle(), c.pregunta.caption);
            if (!c.pregunta.filter.isEmpty()) {
                EXPECT_EQ(d->nameFilters().join(QStringLiteral(";;")), c.pregunta.filter);
            }
            EXPECT_EQ(d->defaultSuffix(), c.pregunta.defaultSuffix);
            EXPECT_EQ(d->acceptMode(), c.aceptar);
            EXPECT_EQ(d->fileMode(), c.modo);
            EXPECT_EQ(d->testOption(QFileDialog::ShowDirsOnly), c.soloCarpetas);
            EXPECT_EQ(d->testOption(QFileDialog::DontConfirmOverwrite),
                      c.pregunta.options.testFlag(QFileDialog::DontConfirmOverwrite));
            d->reject();
        });
        EXPECT_EQ(ui::AskFileName(pregunta), QString()) << "cancelled";
        EXPECT_TRUE(visto);
    }
    // A folder chosen is returned as it is.
    AlAbrirse<QFileDialog>([&](QFileDialog *d) {
        d->selectFile(carpeta.path());
        static_cast<QDialog *>(d)->accept();    // protected in QFileDialog
    });
    EXPECT_EQ(QDir(ui::AskFileName({.kind = Kind::Folder,
                                    .directory = carpeta.path(),
                                    .options = QFileDialog::DontUseNativeDialog}))
                  .canonicalPath(),
              QDir(carpeta.path()).canonicalPath());
}

// Each question is recorded and answered in order, a cancel past the last; the newest script
// answers, and the one before it answers again once it is gone.
TEST(DialogoFichero, LosGuionesRespondenEnOrdenYAnidados)
{
    GuionFicheros fuera({QStringLiteral("/tmp/a.txt")});
    {
        GuionFicheros dentro({QStringLiteral("/tmp/b.txt"), QString()});
        EXPECT_EQ(ui::AskFileName({.kind = Kind::Save, .caption = QStringLiteral("uno")}), "/tmp/b.txt");
        EXPECT_EQ(ui::AskFileName({.kind = Kind::Open, .caption = QStringLiteral("dos")}), QString());
        EXPECT_EQ(ui::AskFileName({.kind = Kind::Folder, .caption = QStringLiteral("tres")}), QString());
        ASSERT_EQ(dentro.Preguntas().size(), 3u);
        EXPECT_EQ(dentro.Preguntas()[1].caption, "dos");
        EXPECT_EQ(dentro.Preguntas()[2].kind, Kind::Folder);
        EXPECT_EQ(dentro.Pendientes(), 0u);
    }
    EXPECT_EQ(ui::AskFileName({.kind = Kind::Open, .caption = QStringLiteral("cuatro")}), "/tmp/a.txt");
    ASSERT_EQ(fuera.Preguntas().size(), 1u);
    EXPECT_EQ(fuera.Preguntas()[0].caption, "cuatro");
}

} // namespace
