// SPDX-License-Identifier: GPL-3.0-or-later

// The window at 200 %: with QT_SCALE_FACTOR=2 it keeps its layout, only
// scaled. The panel is grabbed here at 100 % and by a second run of this
// program at 200 % (the scale factor holds for a whole process); the 200 %
// grab, scaled down to the 100 % size, must look like the 100 % one, within
// what smoothing and font hinting change.
#include "app/Form1.h"
#include "app/widgets/AnalogClock.h"
#include "support/BusFixture.h"

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The panel as it opens, after two refresh ticks, the clock at a fixed time.
QImage grabPanel(const std::function<void(TForm1 &)> &change = {}) {
    BusFixture bus;
    TForm1 form(bus.bus);
    form.Timer1->stop();
    form.SRClock1->setTimeSource([] { return QTime(10, 8, 30); });
    form.show();
    form.Timer1Timer();
    form.Timer1Timer();
    if (change) {
        change(form);
    }
    QApplication::processEvents();
    return form.Content->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The mean absolute difference of a colour channel (0 to 255), over the
// whole panel and over the worst square of Tile pixels: a control out of
// place changes a few squares a lot, which the whole panel's mean hides.
struct Difference {
    double mean = 0;
    double worstTile = 0;
};

constexpr int Tile = 16;

Difference compare(const QImage &a, const QImage &b) {
    const int columns = (a.width() + Tile - 1) / Tile, rows = (a.height() + Tile - 1) / Tile;
    std::vector<qint64> tileSums(std::size_t(columns * rows), 0);
    std::vector<qint64> tilePixels(tileSums.size(), 0);
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            const int diff = std::abs(qRed(pa[x]) - qRed(pb[x])) +
                             std::abs(qGreen(pa[x]) - qGreen(pb[x])) +
                             std::abs(qBlue(pa[x]) - qBlue(pb[x]));
            sum += diff;
            const auto tile = std::size_t((y / Tile) * columns + x / Tile);
            tileSums[tile] += diff;
            ++tilePixels[tile];
        }
    }
    Difference d;
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    for (std::size_t i = 0; i < tileSums.size(); ++i) {
        d.worstTile = std::max(d.worstTile, double(tileSums[i]) / (3.0 * tilePixels[i]));
    }
    return d;
}

// What the two grabs may differ by: smoothing blurs edges and text is
// hinted for its own size, but a control out of place or drawn at the wrong
// size shows far above this.
constexpr double MaxMean = 4.0;
constexpr double MaxWorstTile = 40.0;

} // namespace

class TestScaling : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QImage m_at100;
    QImage m_at200;

  private slots:
    void initTestCase();
    void doubleScaleKeepsTheLayout();
    void aControlOutOfPlaceIsSeen_data();
    void aControlOutOfPlaceIsSeen();
};

void TestScaling::initTestCase() {
    QVERIFY(m_dir.isValid());
    m_at100 = grabPanel();
    const QString file = m_dir.filePath(QStringLiteral("at200.png"));
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--grab"), file});
    QVERIFY(child.waitForFinished(120000));
    QCOMPARE(child.exitCode(), 0);
    QVERIFY(m_at200.load(file));
    m_at200 = m_at200.convertToFormat(QImage::Format_RGB32);
}

void TestScaling::doubleScaleKeepsTheLayout() {
    QCOMPARE(m_at100.size(), QSize(745, 693));
    // Twice the pixels each way: nothing is drawn at 100 % and blown up.
    QCOMPARE(m_at200.size(), m_at100.size() * 2);
    const QImage down =
        m_at200.scaled(m_at100.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const Difference d = compare(down, m_at100);
    qInfo("200 %% scaled down against 100 %%: mean %.2f, worst square %.2f", d.mean, d.worstTile);
    QVERIFY2(d.mean < MaxMean && d.worstTile < MaxWorstTile,
             qPrintable(QStringLiteral("mean %1, worst square %2").arg(d.mean).arg(d.worstTile)));
}

// The metric is not blind: the 100 % grab with one control moved or grown
// differs from the design grab by more than the 200 % one may. (Text alone
// moved a few pixels stays within what hinting at two sizes changes.)
void TestScaling::aControlOutOfPlaceIsSeen_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QPoint>("moveBy");
    QTest::addColumn<QSize>("growBy");
    QTest::newRow("display 12 px down") << "LEDDisplay1" << QPoint(0, 12) << QSize();
    QTest::newRow("keypad Go twice as wide") << "calc_GO" << QPoint() << QSize(33, 0);
    QTest::newRow("OFF 30 px left") << "OvalButton1" << QPoint(-30, 0) << QSize();
}

void TestScaling::aControlOutOfPlaceIsSeen() {
    QFETCH(QString, control);
    QFETCH(QPoint, moveBy);
    QFETCH(QSize, growBy);
    const QImage broken = grabPanel([&](TForm1 &form) {
        QWidget *w = form.Content->findChild<QWidget *>(control);
        QVERIFY(w);
        w->setGeometry(QRect(w->pos() + moveBy, w->size() + growBy));
    });
    const Difference d = compare(broken, m_at100);
    qInfo("%s: mean %.2f, worst square %.2f", qPrintable(control), d.mean, d.worstTile);
    QVERIFY(d.worstTile >= MaxWorstTile);
}

int main(int argc, char **argv) {
    if (argc == 3 && QByteArray(argv[1]) == "--grab") {
        QApplication app(argc, argv);
        return grabPanel().save(QString::fromLocal8Bit(argv[2])) ? 0 : 1;
    }
    QApplication app(argc, argv);
    TestScaling test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_scaling.moc"
