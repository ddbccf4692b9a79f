// The scheduler: which events fall in which cell of each view, their lanes, the work-hour shading,
// the time a drag gives, and the widget's own hit-testing and signals.
#include <gtest/gtest.h>

#include <ctime>

#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>

#include "ui/scheduler.h"

using namespace ui;

namespace {

QDateTime T(int d, int h, int m = 0) { return QDateTime(QDate(2026, 3, d), QTime(h, m)); }

SchedulerEvent E(int key, const QDateTime &a, const QDateTime &b, bool allDay = false)
{
    SchedulerEvent e;
    e.key = key;
    e.start = a;
    e.finish = b;
    e.allDay = allDay;
    e.caption = QStringLiteral("C%1").arg(key);
    return e;
}

std::vector<int> Keys(const SchedulerEvents &events, const std::vector<int> &indexes)
{
    std::vector<int> keys;
    for (int i : indexes)
        keys.push_back(events[std::size_t(i)].key);
    return keys;
}

} // namespace

TEST(SchedulerLayout, DiasDeCadaVista)
{
    WorkTime work;                                   // Monday to Friday
    const QDate jueves(2026, 3, 12);
    EXPECT_EQ(GridDays(SchedulerViewType::Day, jueves, work), QList<QDate>{jueves});
    const QList<QDate> semana = GridDays(SchedulerViewType::Week, jueves, work);
    ASSERT_EQ(semana.size(), 7);
    EXPECT_EQ(semana.first(), QDate(2026, 3, 9));
    EXPECT_EQ(semana.last(), QDate(2026, 3, 15));
    EXPECT_EQ(GridDays(SchedulerViewType::WorkWeek, jueves, work).size(), 5);
    work.days = {1, 2, 3, 4, 5, 6};
    EXPECT_EQ(GridDays(SchedulerViewType::WorkWeek, jueves, work).last(), QDate(2026, 3, 14));
    work.days.clear();                               // no working day: the whole week
    EXPECT_EQ(GridDays(SchedulerViewType::WorkWeek, jueves, work).size(), 7);

    // Month: six weeks from the Monday on or before the 1st (1 March 2026 is a Sunday).
    const QList<QDate> mes = MonthGrid(jueves);
    ASSERT_EQ(mes.size(), 42);
    EXPECT_EQ(mes.first(), QDate(2026, 2, 23));
    EXPECT_EQ(mes.last(), QDate(2026, 4, 5));
    EXPECT_EQ(NavigatorMonths(QDate(2026, 11, 20)),
              (QList<QDate>{QDate(2026, 11, 1), QDate(2026, 12, 1), QDate(2027, 1, 1)}));
}

TEST(SchedulerLayout, CitasEnLaColumnaDelDiaConSusCarriles)
{
    const SchedulerEvents events = {
        E(1, T(10, 9), T(10, 10)),
        E(2, T(10, 9, 30), T(10, 11)),               // overlaps 1: second lane
        E(3, T(10, 10), T(10, 10, 30)),              // 1 is over by then: back in lane 0, same group
        E(4, T(10, 12), T(10, 13)),                  // a group of its own: full width
        E(5, T(10, 0), T(11, 0), true),              // all-day: in the heading
        E(6, T(9, 22), T(10, 2)),                    // over midnight: in the heading of both days
        E(7, T(11, 9), T(11, 10)),                   // another day
        E(8, T(10, 15), T(10, 15)),                  // no length: still shown, one minute at least
    };
    const std::vector<DayPlacement> dia = LayoutDay(events, QDate(2026, 3, 10));
    struct Esperado { int key, desde, hasta, carril, carriles; };
    const Esperado esperados[] = {{1, 540, 600, 0, 2}, {2, 570, 660, 1, 2}, {3, 600, 630, 0, 2},
                                  {4, 720, 780, 0, 1}, {8, 900, 901, 0, 1}};
    ASSERT_EQ(dia.size(), std::size(esperados));
    for (std::size_t i = 0; i < dia.size(); ++i) {
        const auto &e = esperados[i];
        EXPECT_EQ(events[std::size_t(dia[i].index)].key, e.key);
        EXPECT_EQ(dia[i].startMinute, e.desde) << e.key;
        EXPECT_EQ(dia[i].endMinute, e.hasta) << e.key;
        EXPECT_EQ(dia[i].lane, e.carril) << e.key;
        EXPECT_EQ(dia[i].lanes, e.carriles) << e.key;
    }
    EXPECT_EQ(Keys(events, HeadingEvents(events, QDate(2026, 3, 10))), (std::vector<int>{6, 5}));
    EXPECT_EQ(Keys(events, HeadingEvents(events, QDate(2026, 3, 9))), (std::vector<int>{6}));
    // An all-day event stored up to midnight of the next day is one day.
    EXPECT_TRUE(HeadingEvents(events, QDate(2026, 3, 11)).empty());
}

TEST(SchedulerLayout, CeldasDelMesDelAnoYLaLineaDeTiempo)
{
    const SchedulerEvents events = {
        E(1, T(2, 9), T(2, 10)),
        E(2, T(2, 0), T(5, 0), true),                // 2, 3 and 4 March
        E(3, T(2, 8), T(2, 8, 30)),
        E(4, QDateTime(QDate(2026, 4, 1), QTime(10, 0)), QDateTime(QDate(2026, 4, 1), QTime(11, 0))),
    };
    // A day's cell: all-day first, then by start.
    EXPECT_EQ(Keys(events, EventsOnDay(events, QDate(2026, 3, 2))), (std::vector<int>{2, 3, 1}));
    EXPECT_EQ(Keys(events, EventsOnDay(events, QDate(2026, 3, 4))), (std::vector<int>{2}));
    EXPECT_TRUE(EventsOnDay(events, QDate(2026, 3, 5)).empty());
    const QSet<QDate> ocupados = BusyDays(events, QDate(2026, 1, 1), QDate(2026, 12, 31));
    EXPECT_EQ(ocupados, (QSet<QDate>{QDate(2026, 3, 2), QDate(2026, 3, 3), QDate(2026, 3, 4), QDate(2026, 4, 1)}));
    EXPECT_EQ(BusyDays(events, QDate(2026, 3, 3), QDate(2026, 3, 31)).size(), 2);

    // The timeline of the week from 2 March: shares of its width and rows.
    const std::vector<TimelineBar> barras = LayoutTimeline(events, T(2, 0), T(9, 0));
    ASSERT_EQ(barras.size(), 3u);
    EXPECT_EQ(events[std::size_t(barras[0].index)].key, 2);
    EXPECT_DOUBLE_EQ(barras[0].from, 0.0);
    EXPECT_DOUBLE_EQ(barras[0].to, 3.0 / 7);
    EXPECT_EQ(barras[0].lane, 0);
    EXPECT_EQ(barras[1].lane, 1);                    // 08:00 lies inside the all-day event
    EXPECT_EQ(barras[2].lane, 1);                    // 09:00: the 08:00 row is free again
    EXPECT_DOUBLE_EQ(barras[2].from, 9.0 / (24 * 7));
}

TEST(SchedulerLayout, HorarioDeTrabajoYRegla)
{
    WorkTime work;
    work.start = QTime(8, 0);
    work.finish = QTime(20, 0);
    const struct { QDateTime momento; bool trabajo; } casos[] = {
        {T(9, 8), true},  {T(9, 7, 59), false}, {T(9, 19, 59), true}, {T(9, 20), false},
        {T(14, 10), false},                          // Saturday
    };
    for (const auto &c : casos)
        EXPECT_EQ(IsWorkTime(c.momento, work), c.trabajo) << c.momento.toString().toStdString();
    EXPECT_EQ(SlotCount(30), 48);
    EXPECT_EQ(SlotCount(45), 32);
    EXPECT_EQ(SlotCount(7), 206);                    // a short last slot
    EXPECT_EQ(SlotAt(QTime(9, 40), 15), 38);
    EXPECT_EQ(SlotStart(QDate(2026, 3, 9), 38, 15), T(9, 9, 30));
    EXPECT_EQ(RulerText(16, 30), "08:00");
    EXPECT_EQ(RulerText(17, 30), "30");
    EXPECT_EQ(RulerText(5, 10), "50");
}

TEST(SchedulerLayout, LaDuracionDeUnaCitaNuevaNoDependeDeLaEscala)
{
    // 45 minutes are 45 minutes at a 5, 10, 30 or 60 minute scale.
    for (int escala : {5, 10, 15, 30, 60, 180}) {
        const QDateTime inicio = SlotStart(QDate(2026, 3, 9), SlotAt(QTime(9, 0), escala), escala);
        EXPECT_EQ(inicio.secsTo(DefaultFinish(inicio, 45)), 45 * 60) << escala;
    }
}

TEST(SchedulerLayout, MoverYEstirarConservanLaDuracionYSeAjustanALaEscala)
{
    const SchedulerEvent e = E(1, T(9, 9), T(9, 9, 45));
    const struct { qint64 delta; int escala; QDateTime inicio; } casos[] = {
        {3600, 30, T(9, 10)},
        {20 * 60, 30, T(9, 9, 30)},                  // rounded to the nearer slot
        {14 * 60, 30, T(9, 9)},
        {-16 * 60, 30, T(9, 8, 30)},
        {86400, 1440, T(10, 9)},                     // month view: whole days
    };
    for (const auto &c : casos) {
        const auto [inicio, fin] = MovedSpan(e, c.delta, c.escala);
        EXPECT_EQ(inicio, c.inicio) << c.delta;
        EXPECT_EQ(inicio.secsTo(fin), 45 * 60) << c.delta;
    }
    EXPECT_EQ(ResizedFinish(e, T(9, 11, 10), 30), T(9, 11, 30));
    EXPECT_EQ(ResizedFinish(e, T(9, 8), 30), T(9, 9, 30));   // never before one slot after the start
}

// On the day the clocks go forward in Spain the slots and the columns follow the clock, and a day's
// move keeps the time it shows.
TEST(SchedulerLayout, ElDiaDelCambioDeHoraSigueAlReloj)
{
    struct Zona
    {
        QByteArray antes = qgetenv("TZ");
        Zona() { qputenv("TZ", "Europe/Madrid"); tzset(); }
        ~Zona()
        {
            if (antes.isNull())
                qunsetenv("TZ");
            else
                qputenv("TZ", antes);
            tzset();
        }
    } zona;
    const QDate cambio(2026, 3, 29);
    const QDateTime once(cambio, QTime(11, 0));
    ASSERT_EQ(once.offsetFromUtc(), 7200) << "the zone was not taken";
    ASSERT_EQ(cambio.startOfDay().secsTo(once), 10 * 3600);   // an hour less than the clock says
    EXPECT_EQ(SlotStart(cambio, 22, 30), once);
    const SchedulerEvents events = {E(1, once, QDateTime(cambio, QTime(12, 0)))};
    const std::vector<DayPlacement> dia = LayoutDay(events, cambio);
    ASSERT_EQ(dia.size(), 1u);
    EXPECT_EQ(dia[0].startMinute, 660);
    EXPECT_EQ(dia[0].endMinute, 720);
    const SchedulerEvent e = E(2, QDateTime(QDate(2026, 3, 28), QTime(11, 0)), QDateTime(QDate(2026, 3, 28), QTime(12, 0)));
    EXPECT_EQ(MovedSpan(e, 86400, 1440).first, once);
    EXPECT_EQ(ResizedFinish(events[0], QDateTime(cambio, QTime(13, 10)), 30), QDateTime(cambio, QTime(13, 30)));
}

// The widget: a double click on a free cell asks for an event there; dragging one moves it by slots;
// its lower edge changes its finish; each view asks its source for the days it shows.
TEST(SchedulerWidget, CeldasArrastresYRangosPedidos)
{
    Scheduler s;
    s.resize(1000, 700);
    SchedulerEvents events = {E(7, T(9, 10), T(9, 11))};
    std::pair<QDate, QDate> pedido;
    s.SetEventSource([&](const QDate &a, const QDate &b) {
        pedido = {a, b};
        return events;
    });
    s.SetTimeScale(30);
    s.SelectDate(QDate(2026, 3, 9));
    s.SetView(SchedulerViewType::Day);
    s.show();
    SchedulerView *v = s.ViewWidget();
    v->resize(900, v->minimumHeight());
    v->Relayout();

    QSignalSpy nueva(&s, &Scheduler::NewEventRequested);
    const QRect r = v->EventRect(0);
    ASSERT_TRUE(r.isValid());
    EXPECT_EQ(v->TimeAt(r.topLeft() + QPoint(2, 2)), T(9, 10));
    QTest::mouseDClick(v, Qt::LeftButton, {}, QPoint(r.center().x(), r.bottom() + 2 * SchedulerSlotHeight + 5));
    ASSERT_EQ(nueva.count(), 1);
    EXPECT_EQ(nueva[0][0].toDateTime(), T(9, 12));
    EXPECT_FALSE(nueva[0][2].toBool());

    QSignalSpy cambio(&s, &Scheduler::EventChanged);
    const QPoint desde = r.center();
    QTest::mousePress(v, Qt::LeftButton, {}, desde);
    QTest::mouseMove(v, desde + QPoint(0, 2 * SchedulerSlotHeight));
    QTest::mouseRelease(v, Qt::LeftButton, {}, desde + QPoint(0, 2 * SchedulerSlotHeight));
    ASSERT_EQ(cambio.count(), 1);
    EXPECT_EQ(cambio[0][1].toDateTime(), T(9, 11));
    EXPECT_EQ(cambio[0][2].toDateTime(), T(9, 12));

    const QPoint borde(r.center().x(), r.bottom() - 1);
    QTest::mousePress(v, Qt::LeftButton, {}, borde);
    QTest::mouseMove(v, borde + QPoint(0, SchedulerSlotHeight));
    QTest::mouseRelease(v, Qt::LeftButton, {}, borde + QPoint(0, SchedulerSlotHeight));
    ASSERT_EQ(cambio.count(), 2);
    EXPECT_EQ(cambio[1][1].toDateTime(), T(9, 10));
    EXPECT_EQ(cambio[1][2].toDateTime(), T(9, 11, 30));

    // Scrolled down, the heading stays at the top of what shows: a click there is the whole day.
    auto *area = s.findChild<QScrollArea *>();
    ASSERT_TRUE(area);
    area->resize(900, 400);
    area->verticalScrollBar()->setValue(300);
    const int arriba = -v->pos().y();
    ASSERT_GT(arriba, 0);
    EXPECT_EQ(v->TimeAt(QPoint(r.center().x(), arriba + 5)), T(9, 0));
    EXPECT_EQ(v->TimeAt(QPoint(r.center().x(), arriba + 400 - 5)).date(), QDate(2026, 3, 9));
    EXPECT_GT(v->TimeAt(QPoint(r.center().x(), arriba + 400 - 5)).time(), QTime(0, 0));

    // The days each view asks for cover what it shows and the navigator's three months.
    s.SetView(SchedulerViewType::Month);
    EXPECT_EQ(pedido.first, QDate(2026, 2, 23));
    EXPECT_EQ(pedido.second, QDate(2026, 5, 31));
    s.SetView(SchedulerViewType::Year);
    EXPECT_EQ(pedido.first, QDate(2026, 1, 1));
    EXPECT_EQ(pedido.second, QDate(2026, 12, 31));
    EXPECT_EQ(s.Navigator()->FirstMonth(), QDate(2026, 3, 1));
}
