// Dropping onto the folder fields: a folder (or a file: its folder) replaces the field's whole
// text with its local path, and whatever is not a local folder is refused, leaving the text.

#include "WindowHarness.h"

#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace vistrelle;

namespace {

// Drags `data` over `field` and drops it there, as the desktop delivers a drop; whether the
// field took it.
bool Drop(QLineEdit* field, const QMimeData& data) {
    const QPointF at = field->rect().center();
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(field, &enter);
    QDragMoveEvent move(at.toPoint(), Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton,
                        Qt::NoModifier);
    QCoreApplication::sendEvent(field, &move);
    if (!enter.isAccepted() || !move.isAccepted()) {
        return false;
    }
    QDropEvent drop(at, Qt::CopyAction | Qt::LinkAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(field, &drop);
    return drop.isAccepted();
}

} // namespace

class FolderDropTest : public QObject {
    Q_OBJECT

    QTemporaryDir tmp;

    QString Path(const QString& relative) const { return tmp.path() + '/' + relative; }

private slots:
    void initTestCase() {
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("Holiday 2024/été")));
        QVERIFY(QDir(tmp.path()).mkpath(QStringLiteral("other")));
        for (const char* file :
             {"Holiday 2024/été/a.jpg", "Holiday 2024/été/b #1.png", "other/c.jpg"}) {
            QFile f(Path(QString::fromUtf8(file)));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
    }

    void aDropReplacesTheTextWithTheFolderOrIsRefused_data() {
        QTest::addColumn<QStringList>("urls"); // relative to the test's folder, or whole
        QTest::addColumn<QString>("text");     // a drop of text, when there are no urls
        QTest::addColumn<QString>("folder");   // relative; empty: refused
        const QString ete = QStringLiteral("Holiday 2024/été");
        QTest::newRow("a folder") << QStringList{ete} << QString() << ete;
        QTest::newRow("a folder, its address ending in /")
            << QStringList{ete + '/'} << QString() << ete;
        QTest::newRow("a file: its folder") << QStringList{ete + "/b #1.png"} << QString() << ete;
        QTest::newRow("files of one folder")
            << QStringList{ete + "/a.jpg", ete + "/b #1.png"} << QString() << ete;
        QTest::newRow("files of two folders")
            << QStringList{ete + "/a.jpg", "other/c.jpg"} << QString() << QString();
        QTest::newRow("a folder that is not there")
            << QStringList{"gone"} << QString() << QString();
        QTest::newRow("a web address")
            << QStringList{"https://example.org/pictures/"} << QString() << QString();
        QTest::newRow("text") << QStringList{} << tmp.path() << QString();
    }

    void aDropReplacesTheTextWithTheFolderOrIsRefused() {
        QFETCH(QStringList, urls);
        QFETCH(QString, text);
        QFETCH(QString, folder);
        QMimeData data;
        QList<QUrl> list;
        for (const QString& url : urls) {
            list << (url.startsWith("https:") ? QUrl(url) : QUrl::fromLocalFile(Path(url)));
        }
        if (!list.isEmpty()) {
            // As file managers drop: the addresses, and the same as text.
            data.setUrls(list);
            QStringList addresses;
            for (const QUrl& url : list) {
                addresses << url.toString();
            }
            data.setText(addresses.join('\n'));
        } else {
            data.setText(text);
        }
        test::WindowHarness h;
        h.Open().show();
        for (const char* name : {"Text1", "Text2"}) {
            auto* field = h.window->findChild<QLineEdit*>(QString::fromLatin1(name));
            const QString before = field->text();
            field->setCursorPosition(3); // where the field's own drop would splice it in
            const bool taken = Drop(field, data);
            QCOMPARE(taken, !folder.isEmpty());
            QCOMPARE(field->text(), folder.isEmpty() ? before : Path(folder));
        }
    }
};

QTEST_MAIN(FolderDropTest)
#include "FolderDropTest.moc"
