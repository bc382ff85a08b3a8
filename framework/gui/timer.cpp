#include "framework/gui/timer.h"

#include <QTimer>
#include <QWidget>

rg_timer::rg_timer() { m_visible = false; }

rg_timer::~rg_timer() { DestroyWindow(); }

void rg_timer::SetInterval(int32_t milliseconds) {
    m_interval = milliseconds;
    Restart();
}

bool rg_timer::IsRunning() const { return m_timer && m_timer->isActive(); }

void rg_timer::AfterCreate() {
    m_visible = false;
    m_timer = new QTimer(Window());
    QObject::connect(m_timer, &QTimer::timeout, m_timer, [this] {
        KorDispatchGuard guard;
        OnTimer.Fire(this);
    });
    Restart();
}

void rg_timer::BeforeDestroy() { delete m_timer.data(); }

void rg_timer::Restart() {
    if (!m_timer) return;
    if (m_interval > 0)
        m_timer->start(m_interval);
    else
        m_timer->stop();
}
