// Temporary files and the mail picture folder, on real folders.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "core/base/defines.h"
#include "core/comun/ficheros.h"

namespace {

// The temporary folder of the process pointed at a folder of the test, and back.
class CarpetaTemporalDePrueba
{
public:
    // The old value is read in the initializer list, before the body overwrites the variable.
    explicit CarpetaTemporalDePrueba(const QString &carpeta) : anterior_(qgetenv("TMPDIR"))
    {
        qputenv("TMPDIR", carpeta.toLocal8Bit());
    }
    // Runs also when a failed ASSERT leaves the test early, so later tests find the former value
    // again.
    ~CarpetaTemporalDePrueba() { qputenv("TMPDIR", anterior_); }

private:
    QByteArray anterior_;
};

QStringList Lineas(const QString &carpeta)
{
    // Hidden and system entries are listed too, so a leftover with a leading dot or a dangling
    // link would not go unnoticed. Sorting by name lets the result be compared with a fixed list.
    return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

TEST(FicheroTemporal, SoloCambiaElNombreYNoDejaRestos)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    // A folder named with "tmp" in it, as /tmp is: the prefix must never reach it.
    const QString carpeta = raiz.filePath(QStringLiteral("tmp/datos.tmp"));
    ASSERT_TRUE(QDir().mkpath(carpeta));
    // Declared after the QTemporaryDir and so destroyed before it: the variable stops pointing at
    // the folder before the folder is deleted.
    const CarpetaTemporalDePrueba temporal(carpeta);
    // The folder comes back with a closing slash, so a file name can be appended directly.
    EXPECT_EQ(CarpetaTemporal(), carpeta + u'/');

    // Each name is the first three characters of the prefix, four upper-case hexadecimal digits
    // and the whole prefix as extension, so "docx" may give doc1A2F.docx.
    const struct { const char *prefijo; const char *patron; } casos[] = {
        {"xls", "xls[0-9A-F]{4}\\.xls"},
        {"doc", "doc[0-9A-F]{4}\\.doc"},
        {"docx", "doc[0-9A-F]{4}\\.docx"},   // three characters before, the whole prefix as extension
        {"pdf", "pdf[0-9A-F]{4}\\.pdf"},
        {"tmp", "tmp[0-9A-F]{4}\\.tmp"}};
    QSet<QString> devueltos;
    for (const auto &c : casos) {
        const QString fichero = FicheroTemporal(QString::fromLatin1(c.prefijo));
        const QFileInfo info(fichero);
        EXPECT_EQ(info.absolutePath(), carpeta) << c.prefijo;
        // The pattern is anchored at both ends; without that, a longer name that merely contains a
        // good one would pass.
        EXPECT_TRUE(QRegularExpression(QRegularExpression::anchoredPattern(QString::fromLatin1(c.patron)))
                        .match(info.fileName()).hasMatch()) << fichero.toStdString();
        // Created empty, so no other process can take the name, and private to the user.
        EXPECT_TRUE(info.isFile()) << fichero.toStdString();
        EXPECT_EQ(info.size(), 0);
        // The mask keeps just the read and write bits of group and others, and none of them may be
        // set.
        EXPECT_EQ(info.permissions() & (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther), 0);
        devueltos.insert(info.fileName());
    }
    // Nothing but the returned files: no ".tmp" placeholder beside them.
    const QStringList contenido = Lineas(carpeta);
    // Compared as sets, since neither the order of creation nor that of the listing matters; one
    // extra or missing file makes them differ.
    EXPECT_EQ(QSet<QString>(contenido.begin(), contenido.end()), devueltos);
}

TEST(FicheroTemporal, NombresDistintosYFicherosAjenosIntactos)
{
    QTemporaryDir carpeta;
    ASSERT_TRUE(carpeta.isValid());
    const CarpetaTemporalDePrueba temporal(carpeta.path());
    QSet<QString> nombres;
    // Four hexadecimal digits allow 65,536 names. If they were drawn at random, 300 draws would
    // repeat one in about half the runs, so names already on disk have to be respected.
    for (int i = 0; i < 300; ++i) {
        const QString fichero = FicheroTemporal(QStringLiteral("xls"));
        ASSERT_FALSE(fichero.isEmpty());
        nombres.insert(fichero);
        QFile escrito(fichero);
        ASSERT_TRUE(escrito.open(QIODevice::WriteOnly | QIODevice::Truncate));   // the caller writes it
        escrito.write(QByteArray::number(i));
    }
    // A repeated name would collapse in the set and leave fewer than 300.
    EXPECT_EQ(nombres.size(), 300);
    for (const QString &fichero : nombres) {
        QFile leido(fichero);
        ASSERT_TRUE(leido.open(QIODevice::ReadOnly));
        EXPECT_FALSE(leido.readAll().isEmpty()) << "a later name reused and emptied " << fichero.toStdString();
    }
}

TEST(FicheroTemporal, FallosDevuelvenVacio)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    {
        // The inner block ends the first override, so the variable is back to its former value
        // before the second one saves it.
        const CarpetaTemporalDePrueba temporal(raiz.filePath(QStringLiteral("no-existe")));
        EXPECT_EQ(CarpetaTemporal(), QString());
        EXPECT_EQ(FicheroTemporal(QStringLiteral("xls")), QString());
    }
    const CarpetaTemporalDePrueba temporal(raiz.path());
    // The folder is valid here, so the empty result can come only from the prefix.
    EXPECT_EQ(FicheroTemporal(QStringLiteral("../x")), QString());   // a prefix never names a folder
}

TEST(FicheroTemporal, CarpetaSinPermisoDeEscrituraDaVacio)
{
    QTemporaryDir raiz;
    ASSERT_TRUE(raiz.isValid());
    const QString cerrada = raiz.filePath(QStringLiteral("cerrada"));
    ASSERT_TRUE(QDir().mkpath(cerrada));
    // The folder can still be listed and entered, but no file can be created in it.
    QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::ExeOwner);
    // An account such as root ignores the permission bits, and the file would then be created
    // after all; the test has nothing to prove there.
    if (QFileInfo(cerrada).isWritable())
        GTEST_SKIP() << "running with rights over every folder";
    const CarpetaTemporalDePrueba sinPermiso(cerrada);
    EXPECT_EQ(FicheroTemporal(QStringLiteral("xls")), QString());
    // A folder without write permission does not let its entries be deleted, so the permission
    // comes back before the QTemporaryDir clears up.
    QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void Escribe(const QString &ruta)
{
    // A failed ASSERT in here leaves only this helper; the test that called it goes on, already
    // marked as failed.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
}

TEST(BorraFicherosMail, SoloLosFicherosNormales)
{
    QTemporaryDir programa;
    ASSERT_TRUE(programa.isValid());
    const QString carpeta = programa.filePath(QStringLiteral("mailv_files"));
    ASSERT_TRUE(QDir().mkpath(carpeta + QStringLiteral("/sub")));
    Escribe(carpeta + QStringLiteral("/image001.png"));
    Escribe(carpeta + QStringLiteral("/image002.jpg"));
    Escribe(carpeta + QStringLiteral("/soloLectura.png"));
    // On POSIX systems deleting depends on the permissions of the folder, not of the file, so this
    // file survives only if BorraFicherosMail passes over it.
    QFile::setPermissions(carpeta + QStringLiteral("/soloLectura.png"), QFile::ReadOwner);
    Escribe(carpeta + QStringLiteral("/.oculto"));
    Escribe(carpeta + QStringLiteral("/sub/dentro.png"));
    Escribe(programa.filePath(QStringLiteral("fuera.png")));
    // The link leads out of the folder: neither the link nor the picture it points at may
    // disappear.
    ASSERT_TRUE(QFile::link(programa.filePath(QStringLiteral("fuera.png")), carpeta + QStringLiteral("/enlace.png")));

    const QString anterior = RutaPrograma;
    // Called without an argument, BorraFicherosMail works on mailv_files under this global path.
    // The path is put back before any check, so a failure cannot leave it changed for other tests.
    RutaPrograma = programa.path();
    BorraFicherosMail();
    RutaPrograma = anterior;

    // Only image001.png and image002.jpg are gone; the hidden file, the link, the read-only file
    // and the subfolder stay.
    EXPECT_EQ(Lineas(carpeta), (QStringList{QStringLiteral(".oculto"), QStringLiteral("enlace.png"),
                                               QStringLiteral("soloLectura.png"), QStringLiteral("sub")}));
    EXPECT_TRUE(QFile::exists(carpeta + QStringLiteral("/sub/dentro.png")));
    EXPECT_TRUE(QFile::exists(programa.filePath(QStringLiteral("fuera.png"))));
    QFile::setPermissions(carpeta + QStringLiteral("/soloLectura.png"), QFile::ReadOwner | QFile::WriteOwner);

    BorraFicherosMail(programa.filePath(QStringLiteral("no-existe")));   // a missing folder is no error
}

} // namespace
