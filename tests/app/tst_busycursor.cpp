// SPDX-License-Identifier: GPL-3.0-or-later

// The busy cursor while a handler holds the window: set before the first
// wait of its transmission, there for every later wait, and gone once the
// handler has returned, also when it ended in an error box. A handler that
// never waits leaves the cursor alone.
#include "app/Application.h"
#include "app/BusyCursor.h"
#include "app/Form1.h"
#include "app/widgets/LEDButton.h"
#include "support/ModalAnswerer.h"
#include "support/WindowFixture.h"

#include <QCheckBox>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QPushButton>
#include <QTest>
#include <QTimer>

namespace {

// What the cursor was at each wait of the bus.
class CursorAtWaits final : public BusListener {
  public:
    explicit CursorAtWaits(BusTaps &taps) : m_taps(taps) { m_taps.addListener(this); }
    ~CursorAtWaits() override { m_taps.removeListener(this); }
    void busEvent(const BusEvent &event) override {
        if (event.kind == BusEvent::Wait) {
            const QCursor *c = QGuiApplication::overrideCursor();
            shapes << (c ? int(c->shape()) : -1);
        }
    }
    QList<int> shapes;

  private:
    BusTaps &m_taps;
};

bool busyNow() {
    const QCursor *c = QGuiApplication::overrideCursor();
    return c != nullptr && c->shape() == Qt::WaitCursor;
}

} // namespace

class TestBusyCursor : public QObject, private WindowFixture {
    Q_OBJECT

  private slots:
    // HOME holds the fixed list file.
    void init() { QVERIFY(openWindow({.exposed = true, .scratchHome = true, .ticks = 2})); }
    void cleanup() { closeWindow(); }

    void busyFromTheFirstWaitUntilTheHandlerReturns_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<bool>("waits");
        QTest::newRow("+1") << "+1" << true;
        QTest::newRow("memory button") << "memory" << true;
        // A list load sends nothing: its lines are read without a wait.
        QTest::newRow("list load ending in an error box, which never waits") << "load" << false;
        QTest::newRow("line buttons, which never wait") << "lines" << false;
    }

    void busyFromTheFirstWaitUntilTheHandlerReturns() {
        QFETCH(QString, action);
        QFETCH(bool, waits);
        BusyCursor busyCursor(m_bus->bus.taps());
        CursorAtWaits probe(m_bus->bus.taps());
        ModalAnswerer answerer;
        QVERIFY(!busyNow());
        if (action == "+1") {
            QTest::mouseClick(m_form->Button9, Qt::LeftButton);
        } else if (action == "memory") {
            StationTable[3] = {QStringLiteral("Station"), 1000};
            QTest::mouseClick(m_form->memoryButton(3), Qt::LeftButton);
        } else if (action == "load") {
            // Line 2 does not convert: the error box.
            QFile list(m_home->filePath(QStringLiteral("radiosta.txt")));
            QVERIFY(list.open(QIODevice::WriteOnly));
            list.write("Station A,702\r\nStation B,7o2\r\n");
            list.close();
            m_form->CheckBox1->setChecked(true);
            QTest::mouseClick(m_form->Button50, Qt::LeftButton);
            QTRY_COMPARE(answerer.count(), 1);
        } else {
            for (LEDButton *line : {m_form->DLEN1, m_form->CLB1, m_form->DLEN1}) {
                line->click();
            }
        }
        m_bus->settle(); // every frame the handler sent is out
        QCOMPARE(probe.shapes.isEmpty(), !waits);
        for (int shape : probe.shapes) {
            QCOMPARE(shape, int(Qt::WaitCursor));
        }
        QVERIFY(!busyNow());
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

int main(int argc, char **argv) {
    Application app(argc, argv);
    TestBusyCursor test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_busycursor.moc"
